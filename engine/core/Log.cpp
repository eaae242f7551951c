/*
 * Sends each line to stderr, to the open file and to an in-memory tail, all held in one static
 * state.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace tarvelo {
namespace {
struct LogState {
  std::ofstream file;
  bool quiet = false;
  std::string recent;
};
LogState& State() {
  static LogState state;
  return state;
}
constexpr size_t kRecentLimit = 64 * 1024;
}  // namespace

void Log::Line(std::string_view text) {
  auto& s = State();
  if (!s.quiet) {
    std::cerr << text << '\n';
  }
  if (s.file.is_open()) {
    s.file << text << '\n';
    // Flushed per line so the file is current even if the process dies next.
    s.file.flush();
  }
  // Checked before appending, so the tail can pass the limit by one line; halving may cut a line
  // in two.
  if (s.recent.size() > kRecentLimit) {
    s.recent.erase(0, s.recent.size() / 2);
  }
  s.recent.append(text);
  s.recent.push_back('\n');
}

bool Log::OpenFile(const std::string& path) {
  auto& s = State();
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
const std::string& Log::Recent() { return State().recent; }
void Log::ClearRecent() { State().recent.clear(); }

}  // namespace tarvelo
