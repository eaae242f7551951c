#include "game/career/ProgressFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/StoredFiles.h"
#include "engine/prefs/StorageFaults.h"
#include "game/career/ProgressStore.h"
#include "kits/nrbf/Nrbf.h"

namespace tarvelo {
namespace {

constexpr std::string_view kClassName = "LevelData";
// Far above any level count; a bigger file is not progress and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

template <class T>
std::optional<std::vector<T>> Entries(const nrbf::Member& m) {
  if (m.isNull) return std::nullopt;
  std::vector<T> out;
  const size_t n = m.Count();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<T, bool>) {
      out.push_back(m.data[i] != 0);
    } else {
      const uint8_t* b = m.data.data() + 4 * i;
      const uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
      out.push_back(static_cast<T>(static_cast<int32_t>(bits)));
    }
  }
  return out;
}

// Reads errno, so call it directly after the call that failed, before another one can overwrite
// it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // Interrupted by a signal before anything was written: the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the bytes: if 60 of 100 go through, the next round starts at
    // byte 60 with 40 left.
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself last across a power cut; a folder that cannot be synced is no error.
void SyncFolder(const std::string& path) {
  // A bare file name such as "LevelData.dat" has an empty parent path, hence the "." below.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::vector<uint8_t> EncodeLevelData(const LevelData& data) {
  nrbf::Record r;
  r.className = kClassName;
  r.libraryName = kProgressLibraryName;
  // Stays empty when the record has no stars, so an absent array is written as absent and not as
  // one of length 0.
  std::optional<std::vector<int32_t>> stars;
  if (data.Stars) stars.emplace(data.Stars->begin(), data.Stars->end());
  r.members = {nrbf::Member::Int32Array("Stars", stars), nrbf::Member::Int32("highScore", data.highScore),
               nrbf::Member::BoolArray("Levels", data.Levels),
               nrbf::Member::Bool("IsGameStartedFirstTime", data.IsGameStartedFirstTime)};
  return nrbf::Write(r);
}

bool DecodeLevelData(std::span<const uint8_t> bytes, LevelData& out, std::string& why) {
  // The class as this build declares it: the types of a record written without member types.
  static const nrbf::ClassShape kShape{std::string(kClassName),
                                       {{"Stars", nrbf::PrimitiveType::Int32, true},
                                        {"highScore", nrbf::PrimitiveType::Int32, false},
                                        {"Levels", nrbf::PrimitiveType::Boolean, true},
                                        {"IsGameStartedFirstTime", nrbf::PrimitiveType::Boolean, false}}};
  nrbf::Record r;
  if (!nrbf::Read(bytes, r, why, std::span(&kShape, 1))) return false;
  if (r.className != kClassName) {
    why = "the record is of class \"" + r.className + "\", not LevelData";
    return false;
  }
  // As .NET reads a record of another build: a member the file lacks keeps its default, one
  // this build lacks is ignored; a member of another type is no LevelData of any build.
  for (const nrbf::MemberShape& w : kShape.members) {
    const nrbf::Member* m = r.Find(w.name);
    if (m && (m->type != w.type || m->isArray != w.isArray)) {
      why = "LevelData." + w.name + " is " + (m->isArray ? "an array of " : "a ") + nrbf::TypeName(m->type) +
            ", expected " + (w.isArray ? "an array of " : "a ") + nrbf::TypeName(w.type);
      return false;
    }
  }
  LevelData d;
  if (const nrbf::Member* m = r.Find("Stars")) d.Stars = Entries<int>(*m);
  if (const nrbf::Member* m = r.Find("highScore")) d.highScore = static_cast<int>(std::get<int64_t>(m->At(0)));
  if (const nrbf::Member* m = r.Find("Levels")) d.Levels = Entries<bool>(*m);
  if (const nrbf::Member* m = r.Find("IsGameStartedFirstTime")) d.IsGameStartedFirstTime = std::get<bool>(m->At(0));
  out = std::move(d);
  return true;
}

std::string DescribeLevelData(const LevelData& data) {
  std::string line = "LevelData Stars=";
  if (!data.Stars) {
    line += "null";
  } else {
    line += '[';
    for (size_t i = 0; i < data.Stars->size(); ++i) line += (i ? "," : "") + std::to_string((*data.Stars)[i]);
    line += ']';
  }
  line += " highScore=" + std::to_string(data.highScore) + " Levels=";
  if (!data.Levels) {
    line += "null";
  } else {
    line += '[';
    for (size_t i = 0; i < data.Levels->size(); ++i) line += std::string(i ? "," : "") + ((*data.Levels)[i] ? "true" : "false");
    line += ']';
  }
  line += std::string(" IsGameStartedFirstTime=") + (data.IsGameStartedFirstTime ? "true" : "false");
  return line;
}

bool ReadProgressFile(const std::string& path, LevelData& out, std::string& why) {
  // Not blocking: a FIFO planted at the name must not hold the game up; only a regular file
  // is read, and only as many bytes as it had when opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = SystemError("cannot open", path);
    return false;
  }
  struct stat st {};
  std::vector<uint8_t> bytes;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    why = SystemError("cannot read", path);
  } else if (!S_ISREG(st.st_mode)) {
    why = path + " is not a regular file";
    ok = false;
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    why = path + " is " + std::to_string(st.st_size) + " bytes, too large for progress";
    ok = false;
  } else {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = SystemError("cannot read", path);
        ok = false;
      } else if (n == 0) {
        bytes.resize(done);  // shrank while read: what is there is read
        break;
      } else {
        done += static_cast<size_t>(n);
      }
    }
  }
  ::close(fd);
  if (!ok) return false;
  if (!DecodeLevelData(bytes, out, why)) {
    why = path + ": " + why;
    return false;
  }
  return true;
}

std::string ProgressTempPath(const std::string& path) { return path + ".tmp"; }

namespace {

// A fault the settings store's disk simulation sets applies to the progress file too, so the
// same tests and play scripts fault both: the errno the real disk would give, 0 for none.
int SimulatedFault(size_t bytes) {
  switch (StorageFaults::Current()) {
    case StorageFaults::Kind::ReadOnly: return EROFS;
    case StorageFaults::Kind::WriteError: return EIO;
    case StorageFaults::Kind::Full: return ENOSPC;
    case StorageFaults::Kind::None: break;
  }
  const int64_t free = StorageFaults::FreeBytes();
  return free >= 0 && static_cast<int64_t>(bytes) > free ? ENOSPC : 0;
}

// The temporary file, new: a stale one (a kill mid-save) is removed first, and the open
// neither follows a symbolic link planted at the name nor opens anything that is already there
// (a FIFO would block, a link would redirect), whatever the umask the file is the player's only.
int CreateTemp(const std::string& temp) {
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return -1;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  if (::fchmod(fd, 0600) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

bool WriteProgressFile(const std::string& path, const LevelData& data, std::string& why, int* error) {
  // For the kill-point harness: from here the new progress may be there after a kill, once the
  // rename is synced it must be.
  if (StoreTrace::Enabled()) {
    StoreTrace::Commit(kProgressStore, {{std::filesystem::path(path).filename().string(), DescribeLevelData(data)}});
  }
  const std::vector<uint8_t> bytes = EncodeLevelData(data);
  const std::string temp = ProgressTempPath(path);
  const auto fail = [&](const std::string& what, const std::string& file) {
    if (error) *error = errno;
    why = SystemError(what, file);
    return false;
  };
  bool ok = true;
  const int fd = CreateTemp(temp);
  if (fd < 0) {
    ok = fail("cannot create", temp);
  } else {
    if (const int simulated = SimulatedFault(bytes.size())) {
      errno = simulated;
      ok = fail("cannot write", temp);
    }
    if (ok && !WriteAll(fd, bytes)) ok = fail("cannot write", temp);
    if (ok && ::fsync(fd) != 0) ok = fail("cannot flush", temp);
    if (::close(fd) != 0 && ok) ok = fail("cannot close", temp);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = fail("cannot replace", path);
    if (!ok) ::unlink(temp.c_str());
  }
  if (!ok) {
    StoreTrace::Failed(kProgressStore);
    return false;
  }
  SyncFolder(path);
  StoreTrace::Done(kProgressStore);
  return true;
}

std::string MoveProgressAside(const std::string& path, std::string& why) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".unreadable-" + stamp;
  std::string target = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
    target = base + "-" + std::to_string(n);
  }
  if (const int simulated = SimulatedFault(0); simulated == EROFS || simulated == EIO) {
    errno = simulated;
    why = SystemError("cannot rename", path);
    return "";
  }
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    why = SystemError("cannot rename", path);
    return "";
  }
  SyncFolder(path);
  return target;
}

namespace {

// Every progress file in the data folder, as the harness and print-stored see them.
std::vector<std::filesystem::path> ProgressFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error_code, a folder that cannot be opened gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(Application::DataFolder(), ec)) {
    // Only the last extension counts, so "LevelData.dat.tmp" is left out as ".tmp".
    if (entry.path().extension() == ".dat") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the listing the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<StoredEntry> ProgressEntries() {
  std::vector<StoredEntry> entries;
  for (const auto& file : ProgressFiles()) {
    LevelData data;
    std::string why;
    const bool read = ReadProgressFile(file.string(), data, why);
    // A file that fails to decode keeps its place in the list, so it does not pass for a missing
    // one.
    entries.emplace_back(file.filename().string(), read ? DescribeLevelData(data) : "unreadable");
  }
  return entries;
}

std::string ProgressProblem() {
  std::string problems = ProgressStore::Problem();
  for (const auto& file : ProgressFiles()) {
    LevelData data;
    std::string why;
    if (!ReadProgressFile(file.string(), data, why)) problems += (problems.empty() ? "" : "; ") + why;
  }
  return problems;
}

// The constant exists for the side effect of its initialiser, which registers the two functions
// above without an explicit call from elsewhere.
[[maybe_unused]] const bool kListed = [] {
  RegisterStoredFile({kProgressStore, ProgressEntries, ProgressProblem});
  return true;
}();

}  // namespace

}  // namespace tarvelo
