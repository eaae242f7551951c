/*
 * Keeps career progress from being lost when a save fails or a stored file does not read. Save
 * goes through Write, which first clears an unreadable file out of the way; a failure leaves the
 * data in the shared State, and Load then answers from there instead of from the disk.
 * RetryUnsaved works that list off, called after a successful save and by the pause, quit and
 * settings events that Listen hooks up at the first failure. State also remembers whether the
 * player was told, which pairs the failure notice with the one that all is saved again.
 */
#include "game/career/ProgressStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Notice.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/career/ProgressFile.h"

namespace tarvelo {
namespace {

// The newest progress that did not reach its file, with the reason of the last attempt, which
// Problem quotes.
struct Unsaved {
  LevelData data;
  std::string why;
};

// A path can be in `unsaved` and `inTheWay` at once: a save fails, and is kept, while the
// unreadable file at its name cannot be moved.
struct State {
  std::map<std::string, Unsaved> unsaved;  // by path
  std::set<std::string> inTheWay;          // unreadable files that could not be moved aside
  std::vector<std::string> movedAside;     // "file -> new name", this run
  bool told = false;                       // the player knows saves fail now
  bool listening = false;
};

State& S() { return ResettingStatic<State>(); }

// Turns an errno value into words for the player's notice; 0 or a number not listed gets the
// general last answer.
const char* Why(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM:
      return "the data folder is read-only";
    case EIO:
      return "the disk reports errors";
    default:
      return "the data folder cannot be written";
  }
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Retries ride on the moments the settings store saves too: pause, quit, and its own return to
// saving (which is when room has come back).
void Listen() {
  State& s = S();
  // Without this check every failed save would add the listeners again, and one pause would retry
  // several times.
  if (s.listening) return;
  s.listening = true;
  Runtime::PauseEvent().AddListener([](bool paused) {
    if (paused) ProgressStore::RetryUnsaved();
  });
  Runtime::QuitEvent().AddListener([] { ProgressStore::RetryUnsaved(); });
  Prefs::SavedAgainEvent().AddListener([] { ProgressStore::RetryUnsaved(); });
}

// Moves an unreadable file out of the way of a save; false while it cannot be.
bool ClearTheWay(const std::string& path, std::string& why, int& error) {
  State& s = S();
  if (!s.inTheWay.count(path)) return true;
  std::string reason;
  const std::string target = MoveProgressAside(path, reason);
  if (target.empty()) {
    error = errno;
    why = "an unreadable progress file is in the way and cannot be moved aside (" + reason + ")";
    return false;
  }
  s.inTheWay.erase(path);
  s.movedAside.push_back(FileName(path) + " -> " + FileName(target));
  Log::Warn("LevelManger: unreadable progress file ", path, " moved aside to ", target);
  return true;
}

// The && keeps the order: while an unreadable file is still in the way, WriteProgressFile is not
// reached, since its rename would replace that file.
bool Write(const std::string& path, const LevelData& data, std::string& why, int& error) {
  error = 0;
  return ClearTheWay(path, why, error) && WriteProgressFile(path, data, why, &error);
}

// Speaks only when a failure was told and nothing is left: with two files unsaved, writing the
// first shows no notice yet. Clearing `told` lets a later failure be announced anew.
void SavedAgainIfAll() {
  State& s = S();
  if (!s.unsaved.empty() || !s.told) return;
  s.told = false;
  Log::Info("LevelManger: progress saved again");
  Notices::Show("Progress is saved again.");
}

}  // namespace

ProgressStore::Loaded ProgressStore::Load(const std::string& path, LevelData& out) {
  State& s = S();
  if (auto it = s.unsaved.find(path); it != s.unsaved.end()) {
    out = it->second.data;
    return Loaded::Read;
  }
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link does not count as a regular file in the
  // checks below, and the chmod, which would follow it, is not reached for one.
  if (::lstat(path.c_str(), &st) != 0) return Loaded::Missing;
  std::string why;
  if (ReadProgressFile(path, out, why)) {
    // Earlier builds left it readable by everyone; it holds the player's own progress.
    if ((st.st_mode & 077) != 0 && S_ISREG(st.st_mode)) ::chmod(path.c_str(), st.st_mode & 0700);
    return Loaded::Read;
  }
  // An empty file holds nothing to keep (a save cut short before any byte was written).
  if (S_ISREG(st.st_mode) && st.st_size == 0) return Loaded::Missing;
  std::string reason;
  const std::string target = MoveProgressAside(path, reason);
  if (target.empty()) {
    // Remembered so that the next save of this path tries the move again before it writes.
    s.inTheWay.insert(path);
    Log::Error("LevelManger: progress file ", path, " does not read (", why, ") and cannot be moved aside (", reason,
               "); it is kept and this run's progress is not saved over it");
    return Loaded::InTheWay;
  }
  s.movedAside.push_back(FileName(path) + " -> " + FileName(target));
  Log::Warn("LevelManger: progress file ", path, " does not read (", why, "); kept as ", target, ", starting fresh");
  return Loaded::MovedAside;
}

bool ProgressStore::Save(const std::string& path, const LevelData& data) {
  State& s = S();
  std::string why;
  int error = 0;
  const bool saved = Write(path, data, why, error);
  if (saved) {
    // Erased before the retry, or RetryUnsaved would write the older kept progress over what was
    // just saved.
    s.unsaved.erase(path);
    RetryUnsaved();
    SavedAgainIfAll();
    return true;
  }
  // Replaces progress kept from an earlier failure of the same path, so a retry writes the latest
  // only.
  s.unsaved[path] = {data, why};
  Log::Error("LevelManger: progress not saved: ", why, "; it is kept and tried again");
  Listen();
  if (!s.told) {
    s.told = true;
    Notices::Show(std::string("Progress could not be saved (") + Why(error) + "); it will be tried again.");
  }
  return false;
}

bool ProgressStore::RetryUnsaved() {
  State& s = S();
  for (auto it = s.unsaved.begin(); it != s.unsaved.end();) {
    std::string why;
    int error = 0;
    if (Write(it->first, it->second.data, why, error)) {
      Log::Info("LevelManger: unsaved progress written to ", it->first);
      // erase returns the entry after the removed one, which keeps the loop valid; a failed entry
      // stays, with its new reason.
      it = s.unsaved.erase(it);
    } else {
      it->second.why = why;
      ++it;
    }
  }
  SavedAgainIfAll();
  return s.unsaved.empty();
}

bool ProgressStore::HasUnsaved() { return !S().unsaved.empty(); }

std::string ProgressStore::Problem() {
  const State& s = S();
  std::string problem;
  const auto add = [&](const std::string& text) { problem += (problem.empty() ? "" : "; ") + text; };
  for (const auto& [path, unsaved] : s.unsaved) add(FileName(path) + ": not saved yet (" + unsaved.why + ")");
  for (const std::string& path : s.inTheWay) add(FileName(path) + ": unreadable, and cannot be moved aside");
  for (const std::string& moved : s.movedAside) add("was unreadable and moved aside: " + moved);
  return problem;
}

}  // namespace tarvelo
