#pragma once
// The files the game keeps between runs (the settings store, later the career progress), seen
// alike by the tools that check them: the `print-stored` play-script command and the
// kill-point harness (`./tarvelo.sh stress`). Each stored file registers itself once:
//
//   RegisterStoredFile({"progress",
//                       [] { return ProgressEntries(); },     // what a fresh start shows
//                       [] { return ProgressProblem(); }});   // "" when it opened cleanly
//
// and brackets each write that must survive a kill with
//
//   StoreTrace::Commit("progress", changes);   // just before the write is made durable
//   ... write, rename, fsync ...
//   StoreTrace::Done("progress");              // once it is (or Failed when it is not)
//
// The trace is printed only when --trace-stores asks for it (the harness does): a write whose
// Done line was printed before a kill must show after it; one that was committing may show
// wholly or not at all, never in part.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvelo {

// One key of a stored file and its value as text (kind and value, e.g. "int 250").
using StoredEntry = std::pair<std::string, std::string>;

struct StoredFile {
  std::string name;
  // Every key with its value, as the game sees them now (after a fresh start: as read).
  std::function<std::vector<StoredEntry>()> entries;
  // Why the file did not open cleanly (moved aside, unreadable, cannot be saved); "" when fine.
  std::function<std::string()> problem;
};

void RegisterStoredFile(StoredFile file);
const std::vector<StoredFile>& StoredFiles();

// A change of one write: a key set to a value, a key removed (value empty, removed true), or
// everything removed (key empty, removed true).
struct StoredChange {
  std::string key;
  std::string value;
  bool removed = false;
};

namespace StoreTrace {
void SetEnabled(bool on);
bool Enabled();
void Commit(std::string_view store, const std::vector<StoredChange>& changes);
void Done(std::string_view store);
void Failed(std::string_view store);
// Called after each Done: where the files reach lasting storage only when told (the browser's
// IndexedDB), this is where they are told.
void SetAfterDone(std::function<void(std::string_view store)> listener);
}  // namespace StoreTrace

// Texts of keys and values on one line: backslash, quote, newline and tab escaped, the whole
// in double quotes, so words split on blanks read back with UnquoteStored.
std::string QuoteStored(std::string_view text);
bool UnquoteStored(std::string_view quoted, std::string& out);

}  // namespace tarvelo
