#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "engine/core/PrivateFiles.h"

namespace tarvelo {
namespace {

constexpr size_t kRecentLimit = 64 * 1024;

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

  void Emit(const std::string& line) {
    if (!quiet) std::cerr << line << '\n';
    file.WriteLine(line);
  }
  void WriteRepeats() {
    if (repeats == 0) return;
    Emit(last + " (repeated " + std::to_string(repeats) + (repeats == 1 ? " time)" : " times)"));
    repeats = 0;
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
  if (line == s.last) {
    ++s.repeats;
    return;
  }
  s.WriteRepeats();
  s.Emit(line);
  s.last = line;
}

bool Log::OpenFile(const std::string& path) {
  auto& s = TheLog();
  std::lock_guard lock(s.mutex);
  s.WriteRepeats();
  s.last.clear();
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
