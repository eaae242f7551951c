#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <vector>

#include "engine/core/PrivateFiles.h"

namespace tarvelo {
namespace {

constexpr size_t kRecentLimit = 64 * 1024;
// The longest run of lines said over and over that the log counts instead of writing.
constexpr size_t kLongestCycle = 4;

std::string Prefixed(LogLevel level, std::string_view text) {
  std::string line;
  switch (level) {
    case LogLevel::Info: break;
    case LogLevel::Warn: line = "warning: "; break;
    case LogLevel::Error: line = "error: "; break;
  }
  line.append(text);
  return line;
}

// The log is the player's alone (0600). Not blocking: a pipe put where the log goes would
// otherwise hold the start until something reads it.
constexpr int kLogFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK;

// The log file, written straight to the descriptor: a failed write is one lost line, never a
// stream stuck in its failed state.
class LogFile {
 public:
  ~LogFile() { Close(); }

  bool Open(const std::string& path) {
    Close();
    fd_ = OpenPrivate(path, kLogFlags);
    if (fd_ < 0) return false;
    path_ = path;
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    // Whatever came before may have ended in a half-written line.
    brokenLine_ = size_ > 0 && !EndsWithNewline();
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
  }
  void SetLimit(size_t bytes) { limit_ = bytes; }

  void WriteLine(const std::string& line) {
    if (path_.empty()) return;
    // A file that could not be started again after rotating is tried again with each line.
    if (fd_ < 0) fd_ = OpenPrivate(path_, kLogFlags);
    if (fd_ < 0) {
      ++lost_;
      return;
    }
    std::string out;
    if (brokenLine_) out.push_back('\n');
    if (lost_ > 0) {
      out += "(" + std::to_string(lost_) + (lost_ == 1 ? " log line was" : " log lines were") +
             " lost: the log file could not be written)\n";
    }
    out += line;
    out.push_back('\n');
    if (size_ > 0 && size_ + out.size() > limit_) Rotate();
    if (fd_ < 0) {
      ++lost_;
      return;
    }
    if (WriteAll(out)) {
      lost_ = 0;
    } else {
      ++lost_;
    }
  }

 private:
  bool EndsWithNewline() const {
    char last = '\n';
    return ::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) != 1 || last == '\n';
  }

  // The full file becomes NAME.1 and a new one starts; where it cannot be renamed it starts
  // over, so the file never grows past its limit.
  void Rotate() {
    ::close(fd_);
    const std::string previous = path_ + ".1";
    int flags = kLogFlags;
    if (std::rename(path_.c_str(), previous.c_str()) != 0) flags |= O_TRUNC;
    fd_ = OpenPrivate(path_, flags);
    size_ = 0;
    brokenLine_ = false;
  }

  bool WriteAll(const std::string& out) {
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    size_ += done;
    // Part of a line got in: the next one starts on a line of its own.
    brokenLine_ = done > 0 && done < out.size();
    if (done == 0 && out.front() == '\n') brokenLine_ = true;
    return done == out.size();
  }

  std::string path_;
  int fd_ = -1;
  size_t size_ = 0;
  size_t limit_ = Log::kDefaultFileLimit;
  size_t lost_ = 0;
  bool brokenLine_ = false;
};

void FlushAtExit();

// Never destroyed, so that what logs late in the exit still finds it; the count of a line still
// being repeated is written when the program exits.
struct LogState {
  LogState() { std::atexit(FlushAtExit); }

  std::mutex mutex;
  LogFile file;
  bool quiet = false;
  std::string recent;
  std::function<void(const std::string&)> watcher;
  // The line last written and how many times it came again since.
  std::string last;
  size_t repeats = 0;
  // The lines last written, and a run of a few lines said over and over (a step that logs two
  // or three lines each time): once the run has come twice in a row it is counted, not
  // written; `cycle` is its length, `cyclePos` how far into it the lines have come.
  std::deque<std::string> history;
  size_t cycle = 0, cyclePos = 0, cycles = 0;

  void Emit(const std::string& line) {
    if (!quiet) std::cerr << line << '\n';
    file.WriteLine(line);
  }
  void EmitRemembered(const std::string& line) {
    Emit(line);
    history.push_back(line);
    if (history.size() > 2 * kLongestCycle) history.pop_front();
    last = line;
  }
  void WriteRepeats() {
    EndCycle();
    if (repeats == 0) return;
    Emit(last + " (repeated " + std::to_string(repeats) + (repeats == 1 ? " time)" : " times)"));
    repeats = 0;
  }
  // The count of the whole runs kept back, then the lines of the unfinished one.
  void EndCycle() {
    if (cycle == 0) return;
    const size_t length = cycle, done = cyclePos, whole = cycles;
    cycle = cyclePos = cycles = 0;
    if (whole > 0) {
      last.clear();  // what follows is no repeat of a line written before the count
      Emit("(the last " + std::to_string(length) + " lines repeated " + std::to_string(whole) +
           (whole == 1 ? " time)" : " times)"));
    }
    std::vector<std::string> partial(history.end() - static_cast<long>(length),
                                     history.end() - static_cast<long>(length - done));
    history.clear();
    for (const std::string& line : partial) EmitRemembered(line);
  }
  // Whether `line` goes on the run being counted (and so is not written).
  bool Counted(const std::string& line) {
    if (cycle == 0) return false;
    if (line == history[history.size() - cycle + cyclePos]) {
      if (++cyclePos == cycle) {
        cyclePos = 0;
        ++cycles;
      }
      return true;
    }
    EndCycle();
    return false;
  }
  // After a line is written: do the last lines make a run said twice in a row?
  void FindCycle() {
    for (size_t n = 2; n <= kLongestCycle && 2 * n <= history.size(); ++n) {
      if (std::equal(history.end() - static_cast<long>(n), history.end(), history.end() - static_cast<long>(2 * n))) {
        cycle = n;
        return;
      }
    }
  }
};

LogState& TheLog() {
  static LogState* state = new LogState;
  return *state;
}

void FlushAtExit() { Log::Flush(); }

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = TheLog();
  const std::string line = Prefixed(level, text);
  std::lock_guard lock(s.mutex);
  if (s.recent.size() > kRecentLimit) s.recent.erase(0, s.recent.size() / 2);
  s.recent.append(line);
  s.recent.push_back('\n');
  if (s.watcher) s.watcher(line);
  if (s.Counted(line)) return;
  if (line == s.last) {
    ++s.repeats;
    return;
  }
  s.WriteRepeats();
  s.EmitRemembered(line);
  s.FindCycle();
}

bool Log::OpenFile(const std::string& path) {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.WriteRepeats();
  s.last.clear();
  s.history.clear();
  s.file.Close();
  if (path.empty()) return true;
  return s.file.Open(path);
}

void Log::SetFileLimit(size_t bytes) {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.file.SetLimit(bytes);
}

void Log::Flush() {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.WriteRepeats();
}

void Log::SetWatcher(std::function<void(const std::string& line)> watcher) {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.watcher = std::move(watcher);
}

void Log::SetQuiet(bool quiet) {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

const std::string& Log::Recent() { return TheLog().recent; }

void Log::ClearRecent() {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.recent.clear();
}

}  // namespace tarvelo
