#pragma once
// Faults of the disk beneath the settings store: a full disk, a read-only folder, a disk that
// fails every write. The store reaches its files through this layer (an SQLite file layer that
// wraps the system's); with no fault set it passes every call straight through. Tests, the
// kill-point harness, `--storage-fault` and the `storage-fault` play-script command set faults,
// so every case runs anywhere, also where no small file system can be mounted.
//
// The layer also measures: the bytes the store's files hold at once (database, journal and
// its index), so a test can tell how much free space a run needs. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvelo {

class StorageFaults {
 public:
  enum class Kind {
    None,        // the disk works
    Full,        // no room: a write that makes a file bigger fails (see SetFreeBytes)
    ReadOnly,    // nothing can be created, written or removed; existing files can be read
    WriteError,  // every write, sync, truncate and removal fails with an I/O error
  };

  // Takes effect at once, also for files already open. Full leaves no room at all.
  static void Set(Kind kind);
  static Kind Current();
  // A disk with this many bytes left from now on: writes that would grow the store's files
  // beyond it fail as on a full disk; shrinking or removing a file gives the room back.
  // Negative: no limit. Set(Full) is SetFreeBytes(0); Set(None) lifts the limit.
  static void SetFreeBytes(int64_t bytes);
  static int64_t FreeBytes();

  // The system error (errno) of the last file call that failed beneath the store, injected or
  // real; 0 after ClearLastError(). SQLite itself does not keep it for failed writes.
  static int LastError();
  static void ClearLastError();

  // Bytes the store's files hold now, and the most they held since ResetPeak().
  static int64_t UsedBytes();
  static int64_t PeakBytes();
  static void ResetPeak();

  // "none", "full", "read-only", "write-error"; false for anything else.
  static bool Parse(std::string_view name, Kind& out);
  static const char* Name(Kind kind);

  // Renames a file as the disk allows: under ReadOnly and WriteError it fails as a read-only or
  // failing disk would, leaving both names as they were.
  static bool Rename(const std::string& from, const std::string& to, std::error_code& ec);

  // The SQLite file layer's name, registered on first use.
  static const char* VfsName();
};

}  // namespace tarvelo
