/*
 * Appends JSON records to a file, rotates it by size and reads the records back. Append opens the
 * file when needed, rotates if the line would not fit, then writes; fd_, size_ and endLine_
 * describe the open file and change only under mutex_. A failed open or write returns false and
 * leaves the sink usable, so the next Append tries again.
 */
#include "kits/analyticsdk/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace tarvelo {
namespace {

std::string Rotated(const std::string& path, int n) { return path + "." + std::to_string(n); }

}  // namespace

// Limits below 256 bytes are raised to 256, and a negative count of kept files becomes 0.
AnalyticsSink::AnalyticsSink(std::string path, size_t maxBytes, int filesKept)
    : path_(std::move(path)), maxBytes_(maxBytes < 256 ? 256 : maxBytes), filesKept_(filesKept < 0 ? 0 : filesKept) {}

AnalyticsSink::~AnalyticsSink() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void AnalyticsSink::CloseLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void AnalyticsSink::WarnOnceLocked(const std::string& why) {
  if (warned_) return;
  warned_ = true;
  Log::Warn("analytics: events to ", path_, " are dropped: ", why);
}

bool AnalyticsSink::OpenLocked() {
  if (fd_ >= 0) return true;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (!ec) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
      WarnOnceLocked("cannot make the folder " + folder.string());
      return false;
    }
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    WarnOnceLocked(std::strerror(errno));
    return false;
  }
  // Picks up the size left by earlier runs, so the limit covers the whole file and not just this
  // run's lines.
  struct stat st{};
  size_ = ::fstat(fd_, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  // A line left unfinished (a killed run) is ended, so the next record starts a line of its own.
  endLine_ = false;
  if (size_ > 0) {
    char last = '\n';
    // fd_ is write-only, so the last byte is read through a second descriptor.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
      if (::pread(reader, &last, 1, static_cast<off_t>(size_ - 1)) != 1) last = '\n';
      ::close(reader);
    }
    endLine_ = last != '\n';
  }
  return true;
}

void AnalyticsSink::RotateLocked() {
  CloseLocked();
  std::error_code ec;
  if (filesKept_ == 0) {
    std::filesystem::remove(path_, ec);
    return;
  }
  std::filesystem::remove(Rotated(path_, filesKept_), ec);
  // Goes from the oldest down so no file is overwritten: with 3 kept, .3 is removed, .2 becomes
  // .3, .1 becomes .2, then the file becomes .1. Errors are ignored because some of these may not
  // exist yet.
  for (int n = filesKept_ - 1; n >= 1; --n) std::filesystem::rename(Rotated(path_, n), Rotated(path_, n + 1), ec);
  std::filesystem::rename(path_, Rotated(path_, 1), ec);
}

bool AnalyticsSink::Append(const nlohmann::json& record) {
  // Invalid UTF-8 is replaced instead of throwing, and newlines inside strings are escaped, so a
  // record stays on one line.
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  std::lock_guard lock(mutex_);
  if (!OpenLocked()) return false;
  // With a limit of 1000 and 900 bytes written, a 100-byte line still fits and 101 bytes rotate.
  // An empty file is never rotated, so an oversized record is still written.
  if (size_ > 0 && size_ + line.size() > maxBytes_) {
    RotateLocked();
    if (!OpenLocked()) return false;
  }
  if (endLine_) line.insert(line.begin(), '\n');
  const ssize_t wrote = ::write(fd_, line.data(), line.size());
  if (wrote == static_cast<ssize_t>(line.size())) {
    size_ += line.size();
    endLine_ = false;
    return true;
  }
  if (wrote > 0) {
    size_ += static_cast<size_t>(wrote);
    endLine_ = true;  // part of the line is there: the next write ends it first
  }
  WarnOnceLocked(wrote < 0 ? std::strerror(errno) : "the disk is full");
  return false;
}

std::vector<nlohmann::json> ReadSinkRecords(const std::string& path, int filesKept) {
  std::vector<nlohmann::json> records;
  for (int n = filesKept; n >= 0; --n) {
    std::ifstream in(n == 0 ? path : Rotated(path, n));
    std::string line;
    while (in && std::getline(in, line)) {
      if (line.empty()) continue;
      // Parsing without exceptions gives a discarded value for a broken line, which is not an
      // object and so is skipped.
      nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
      if (record.is_object()) records.push_back(std::move(record));
    }
  }
  return records;
}

std::string UtcStamp(int64_t millis) {
  // Rounds down before 1970 too, so ms stays within 0 to 999: -1 gives second -1 and 999 ms, where
  // plain division would give 0 and -1.
  const int64_t seconds = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
  const int ms = static_cast<int>(millis - seconds * 1000);
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), text, ms);
  return out;
}

}  // namespace tarvelo
