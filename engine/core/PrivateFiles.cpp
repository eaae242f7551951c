#include "engine/core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace tarvelo {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kOthers = 0077;

// Group and others lose their rights; the owner's stay (a file the player made read-only
// stays read-only).
void Tighten(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (st.st_mode & kOthers) == 0 || st.st_uid != ::geteuid()) return;
  ::fchmod(fd, st.st_mode & 07700);
}

}  // namespace

bool MakePrivateFolders(const std::string& dir, std::error_code& ec) {
  namespace fs = std::filesystem;
  ec.clear();
  if (dir.empty()) return false;
  const fs::path path(dir);
  if (fs::is_directory(path, ec)) return true;
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path && !MakePrivateFolders(parent.string(), ec)) return false;
  if (::mkdir(dir.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  // The umask may have taken more than group and others; a folder made here is exactly 0700.
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 07777) != kPrivateFolder) {
    ::chmod(dir.c_str(), kPrivateFolder);
  }
  ec.clear();
  if (!fs::is_directory(path, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

int OpenPrivate(const std::string& path, int flags) {
  int fd = -1;
  if (flags & O_CREAT) {
    // Made here: exactly 0600, whatever the umask took.
    fd = ::open(path.c_str(), flags | O_EXCL, kPrivateFile);
    if (fd >= 0) {
      ::fchmod(fd, kPrivateFile);
      return fd;
    }
    if (errno != EEXIST || (flags & O_EXCL)) return -1;
  }
  fd = ::open(path.c_str(), flags & ~(O_CREAT | O_EXCL));
  if (fd >= 0) Tighten(fd);
  return fd;
}

void KeepPrivate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) Tighten(fd);
  ::close(fd);
}

}  // namespace tarvelo
