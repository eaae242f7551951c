#pragma once
// The career progress files as the game keeps them, with the settings store's rules: a save
// that fails (full disk, read-only folder, failing disk) is kept in memory as unsaved and tried
// again at the next save, when the game pauses or quits and when the settings store can write
// again; the player is told once that progress could not be saved, and once when it is saved
// again. A file that cannot be read is moved aside under a name that says so, never written
// over. Main thread only.
#include <string>

#include "game/career/LevelData.h"

namespace tarvelo {

class ProgressStore {
 public:
  enum class Loaded {
    Read,        // the file, or this run's unsaved progress for it
    Missing,     // no file (or an empty one): nothing to keep
    MovedAside,  // it did not read and now sits beside it; start fresh
    InTheWay,    // it did not read and could not be moved: start fresh, saved once it moves
  };

  // The progress kept for `path`: the unsaved progress of a failed save of this run when there
  // is one (it is newer than the file), else the file.
  static Loaded Load(const std::string& path, LevelData& out);
  // Saves the progress; on failure it stays unsaved and is tried again (see above). Also tries
  // every other unsaved file. True when this progress is in the file now.
  static bool Save(const std::string& path, const LevelData& data);
  // Tries every unsaved file again; true when none is left.
  static bool RetryUnsaved();
  static bool HasUnsaved();
  // What print-stored says of the progress files beyond what they hold: unsaved progress and
  // files moved aside in this run. "" when all is well.
  static std::string Problem();
};

}  // namespace tarvelo
