/*
 * Keeps the list of stored files and prints the trace that shows which writes had finished before
 * a kill. A write passes through Commit, then Done or Failed, and these print only while the trace
 * is on. The list, the switch and the listener are function-local statics made on first use, so a
 * file can register itself even from a static initialiser. QuoteStored keeps keys and values on
 * one line, and UnquoteStored reverses it.
 */
#include "engine/core/StoredFiles.h"

#include <cstdio>
#include <string>

namespace tarvelo {
namespace {

std::vector<StoredFile>& Files() {
  static std::vector<StoredFile> files;
  return files;
}

bool& TraceOn() {
  static bool on = false;
  return on;
}

// Trace lines go out unbuffered in one piece each, so a kill never leaves half a line that
// reads as a whole one.
void Emit(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

// A name already listed has its entry replaced in place, so registering twice keeps one entry and
// its position. A new name may make the vector move its elements, so references into StoredFiles()
// must not be held across this call.
void RegisterStoredFile(StoredFile file) {
  for (StoredFile& f : Files()) {
    if (f.name == file.name) {
      f = std::move(file);
      return;
    }
  }
  Files().push_back(std::move(file));
}

const std::vector<StoredFile>& StoredFiles() { return Files(); }

namespace StoreTrace {

namespace {
std::function<void(std::string_view)>& AfterDone() {
  static std::function<void(std::string_view)> listener;
  return listener;
}
}  // namespace

void SetEnabled(bool on) { TraceOn() = on; }
bool Enabled() { return TraceOn(); }

void Commit(std::string_view store, const std::vector<StoredChange>& changes) {
  if (!TraceOn()) return;
  std::string text;
  for (const StoredChange& c : changes) {
    text += "store-change " + std::string(store) + " ";
    if (c.removed && c.key.empty()) {
      text += "clear\n";
    } else if (c.removed) {
      text += "remove " + QuoteStored(c.key) + "\n";
    } else {
      text += "set " + QuoteStored(c.key) + " " + QuoteStored(c.value) + "\n";
    }
  }
  text += "store-commit " + std::string(store) + " " + std::to_string(changes.size()) + "\n";
  Emit(text);
}

void Done(std::string_view store) {
  if (TraceOn()) Emit("store-done " + std::string(store) + "\n");
  // The listener is called whether or not the trace is on, and after the line is out.
  if (AfterDone()) AfterDone()(store);
}

void SetAfterDone(std::function<void(std::string_view store)> listener) { AfterDone() = std::move(listener); }

void Failed(std::string_view store) {
  if (TraceOn()) Emit("store-failed " + std::string(store) + "\n");
}

}  // namespace StoreTrace

std::string QuoteStored(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += ch;
    }
  }
  out += '"';
  return out;
}

// On false, out may hold the part decoded before the bad character.
bool UnquoteStored(std::string_view quoted, std::string& out) {
  out.clear();
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char ch = quoted[i];
    if (ch == '\\') {
      // The closing quote cannot be the escaped character: for the three characters "\" i is 1, i
      // + 2 reaches the size 3, and the text is refused.
      if (i + 2 >= quoted.size()) return false;
      switch (quoted[++i]) {
        case '\\': ch = '\\'; break;
        case '"': ch = '"'; break;
        case 'n': ch = '\n'; break;
        case 't': ch = '\t'; break;
        case 'r': ch = '\r'; break;
        default: return false;
      }
    } else if (ch == '"') {
      return false;
    }
    out += ch;
  }
  return true;
}

}  // namespace tarvelo
