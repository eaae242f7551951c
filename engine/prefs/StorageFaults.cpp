/*
 * Puts a layer between SQLite and the system's file layer that makes file calls fail on demand and
 * counts the bytes the files take. VfsName registers it and returns the name a database has to be
 * opened with to go through it. Open wraps the system's file in a FaultFile; a write then checks
 * the chosen trouble, takes room for any growth, goes to the system's layer, and records the new
 * size or gives the room back. The trouble, the room and the sizes sit in one process-wide state
 * without a lock, so switching the trouble also affects files already open.
 */
#include "engine/prefs/StorageFaults.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <utility>

namespace tarvelo {
namespace {

constexpr const char* kVfsName = "tarvelo-faults";

// Size, Resize and Forget keep used equal to the sum of sizes. free is a separate budget: a file
// met for the first time adds to used but takes nothing from free, since its bytes were already on
// the disk.
struct FaultState {
  StorageFaults::Kind kind = StorageFaults::Kind::None;
  int64_t free = -1;      // bytes left; -1 no limit
  int64_t used = 0;       // bytes in the files we know of
  // Highest value of used since the start or the last ResetPeak.
  int64_t peak = 0;
  std::map<std::string, int64_t> sizes;  // by path; "-shm" files too
  sqlite3_vfs* real = nullptr;
  int injectedErrno = 0;  // the system error of the last failure made here
  int lastError = 0;      // the system error of the last failed file call, made here or not
};

// Never destroyed: the store closes its database from a static destructor at exit.
FaultState& F() {
  static FaultState* state = new FaultState;
  return *state;
}

int64_t FileSizeOnDisk(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// What a path holds as far as the measure goes; read from the disk the first time.
int64_t& Size(const std::string& path) {
  FaultState& f = F();
  auto it = f.sizes.find(path);
  if (it == f.sizes.end()) {
    const int64_t now = std::max<int64_t>(0, FileSizeOnDisk(path));
    // References into a std::map survive later insertions, so the one returned here stays valid
    // until Forget erases that path.
    it = f.sizes.emplace(path, now).first;
    f.used += now;
    f.peak = std::max(f.peak, f.used);
  }
  return it->second;
}

// Whether growing a file by `bytes` fits on the disk; the room is taken when it does.
bool TakeRoom(int64_t bytes) {
  FaultState& f = F();
  if (bytes <= 0) return true;
  // With 5000 bytes free, growing by 4096 leaves 904; a second 4096 is then refused whole and the
  // 904 stay.
  if (f.free >= 0 && bytes > f.free) return false;
  if (f.free >= 0) f.free -= bytes;
  return true;
}

void GiveRoom(int64_t bytes) {
  // Without a limit free has to stay at -1, because adding to it would turn it into a real limit.
  if (bytes > 0 && F().free >= 0) F().free += bytes;
}

// A file's new size; room for growth was taken beforehand, a shrink gives it back.
void Resize(const std::string& path, int64_t size) {
  FaultState& f = F();
  int64_t& held = Size(path);
  if (size < held) GiveRoom(held - size);
  // Needs the old size, so held is overwritten only afterwards.
  f.used += size - held;
  held = size;
  f.peak = std::max(f.peak, f.used);
}

void Forget(const std::string& path) {
  FaultState& f = F();
  auto it = f.sizes.find(path);
  if (it == f.sizes.end()) return;
  GiveRoom(it->second);
  f.used -= it->second;
  f.sizes.erase(it);
}

// The error a failed call reports, with the system error SQLite asks for afterwards.
int Fail(int rc, int err) {
  errno = err;
  F().injectedErrno = err;
  F().lastError = err;
  return rc;
}

// Notes the system error of a call the system's layer failed (it keeps the file's own).
int Noted(int rc, sqlite3_file* real) {
  // A busy lock and a read past the end are ordinary answers, not disk trouble, so they leave
  // lastError alone.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_IOERR_SHORT_READ) {
    int err = errno;
    // Other calls may have changed errno since the failure, so an open file's own record takes its
    // place.
    if (real && real->pMethods) real->pMethods->xFileControl(real, SQLITE_FCNTL_LAST_ERRNO, &err);
    if (err) F().lastError = err;
  }
  return rc;
}

bool Is(StorageFaults::Kind k) { return F().kind == k; }

struct FaultFile {
  // Must stay first: SQLite holds only a sqlite3_file pointer, and Wrap casts it back to the whole
  // struct.
  sqlite3_file base;
  sqlite3_file* real;  // the system's file, allocated right after this struct
  std::string* path;   // null for temporary files, which are never faulted
  bool shmMapped;
};

FaultFile* Wrap(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Wrap(f)->real; }

int Close(sqlite3_file* f) {
  FaultFile* w = Wrap(f);
  const int rc = w->real->pMethods ? w->real->pMethods->xClose(w->real) : SQLITE_OK;
  // The entry in sizes outlives the handle, because a closed file still takes its room on the
  // disk.
  delete w->path;
  w->path = nullptr;
  return rc;
}

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  FaultFile* w = Wrap(f);
  if (w->path) {
    if (Is(StorageFaults::Kind::ReadOnly)) return Fail(SQLITE_IOERR_WRITE, EROFS);
    if (Is(StorageFaults::Kind::WriteError)) return Fail(SQLITE_IOERR_WRITE, EIO);
    const int64_t end = offset + amount;
    // Only bytes past the current end need room. With 4096 held, writing 4096 at offset 4096 ends
    // at 8192 and grows by 4096; rewriting the first 4096 grows by 0 and succeeds even on a full
    // disk.
    const int64_t grow = std::max<int64_t>(0, end - Size(*w->path));
    if (!TakeRoom(grow)) return Fail(SQLITE_FULL, ENOSPC);
    const int rc = Noted(w->real->pMethods->xWrite(w->real, buffer, amount, offset), w->real);
    if (rc == SQLITE_OK && grow > 0) {
      Resize(*w->path, end);
    } else if (rc != SQLITE_OK) {
      GiveRoom(grow);
    }
    return rc;
  }
  return w->real->pMethods->xWrite(w->real, buffer, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  FaultFile* w = Wrap(f);
  if (w->path) {
    if (Is(StorageFaults::Kind::ReadOnly)) return Fail(SQLITE_IOERR_TRUNCATE, EROFS);
    if (Is(StorageFaults::Kind::WriteError)) return Fail(SQLITE_IOERR_TRUNCATE, EIO);
    // A truncate can also lengthen a file, which needs room as a write does. Cutting 12288 bytes
    // to 4096 makes grow 0, and Resize then gives 8192 back.
    const int64_t grow = std::max<int64_t>(0, size - Size(*w->path));
    if (!TakeRoom(grow)) return Fail(SQLITE_FULL, ENOSPC);
    const int rc = Noted(w->real->pMethods->xTruncate(w->real, size), w->real);
    if (rc == SQLITE_OK) {
      Resize(*w->path, size);
    } else {
      GiveRoom(grow);
    }
    return rc;
  }
  return w->real->pMethods->xTruncate(w->real, size);
}

int Sync(sqlite3_file* f, int flags) {
  FaultFile* w = Wrap(f);
  if (w->path && Is(StorageFaults::Kind::WriteError)) return Fail(SQLITE_IOERR_FSYNC, EIO);
  return Noted(w->real->pMethods->xSync(w->real, flags), w->real);
}

// The plain forwards pass Real(f) and not f, because the system's layer casts the pointer to its
// own struct.
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// The journal's index lives in "<database>-shm", which the system's layer creates and grows
// itself: its room is counted here, in 32 KB regions.
int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
  FaultFile* w = Wrap(f);
  if (w->path) {
    const std::string shm = *w->path + "-shm";
    const bool exists = FileSizeOnDisk(shm) >= 0;
    if (!exists && (Is(StorageFaults::Kind::ReadOnly) || Is(StorageFaults::Kind::WriteError))) {
      return Fail(SQLITE_CANTOPEN, Is(StorageFaults::Kind::ReadOnly) ? EROFS : EIO);
    }
    // Regions count from 0, so region 1 of 32768 bytes needs 65536; with 32768 held, grow is
    // 32768. When extend is 0 SQLite does not want the file lengthened, so no room is taken.
    const int64_t need = static_cast<int64_t>(region + 1) * regionSize;
    const int64_t held = Size(shm);
    const int64_t grow = extend ? std::max<int64_t>(0, need - held) : 0;
    // Reached with an index that exists but is too short: ReadOnly and WriteError refuse the
    // growth, while regions already there can still be mapped.
    if (grow > 0 && !Is(StorageFaults::Kind::None) && !Is(StorageFaults::Kind::Full)) {
      return Fail(SQLITE_IOERR_SHMSIZE, Is(StorageFaults::Kind::ReadOnly) ? EROFS : EIO);
    }
    if (!TakeRoom(grow)) return Fail(SQLITE_IOERR_SHMSIZE, ENOSPC);
    const int rc = Noted(w->real->pMethods->xShmMap(w->real, region, regionSize, extend, out), nullptr);
    if (rc == SQLITE_OK) {
      w->shmMapped = true;
      if (grow > 0) Resize(shm, need);
    } else {
      GiveRoom(grow);
    }
    return rc;
  }
  return w->real->pMethods->xShmMap(w->real, region, regionSize, extend, out);
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }

int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  FaultFile* w = Wrap(f);
  const int rc = w->real->pMethods->xShmUnmap(w->real, deleteFlag);
  if (w->path && w->shmMapped) {
    const std::string shm = *w->path + "-shm";
    // The system's layer may leave the index in place, for example while another connection uses
    // it, so the disk decides whether its room comes back.
    if (FileSizeOnDisk(shm) < 0) Forget(shm);
    w->shmMapped = false;
  }
  return rc;
}

int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), offset, p); }

// The table has to match the version of the system's file: a higher one would offer SQLite calls
// that file lacks, a lower one would hide the shared memory that a write-ahead journal uses.
const sqlite3_io_methods* Methods(int version) {
  static const sqlite3_io_methods v1 = {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                        CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  static const sqlite3_io_methods v2 = {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                        CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
                                        ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr};
  static const sqlite3_io_methods v3 = {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                        CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
                                        ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
  return version >= 3 ? &v3 : version == 2 ? &v2 : &v1;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  FaultState& f = F();
  FaultFile* w = Wrap(file);
  // SQLite calls xClose even after a failed open when pMethods is set, so it stays null until
  // everything else has succeeded.
  w->base.pMethods = nullptr;
  w->real = reinterpret_cast<sqlite3_file*>(w + 1);
  w->path = nullptr;
  w->shmMapped = false;
  // Full lets opens through, since an empty file takes no room; growth is what fails later.
  if (name && !Is(StorageFaults::Kind::None) && !Is(StorageFaults::Kind::Full)) {
    const bool exists = FileSizeOnDisk(name) >= 0;
    if (!exists && (flags & SQLITE_OPEN_CREATE)) {
      return Fail(SQLITE_CANTOPEN, Is(StorageFaults::Kind::ReadOnly) ? EROFS : EIO);
    }
    if (Is(StorageFaults::Kind::ReadOnly) && (flags & SQLITE_OPEN_READWRITE)) {
      // As the system's layer does when a file cannot be opened for writing.
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
  }
  (void)vfs;
  int realFlags = 0;
  // name is passed on as the same pointer, not a copy, because SQLite stores URI parameters behind
  // the text and the system's layer may read them.
  const int rc = Noted(f.real->xOpen(f.real, name, w->real, flags, &realFlags), nullptr);
  if (outFlags) *outFlags = realFlags;
  if (rc != SQLITE_OK) {
    w->real->pMethods = nullptr;
    return rc;
  }
  if (name) {
    w->path = new (std::nothrow) std::string(name);
    // Measured now, so that bytes the file already holds count in used from the moment it is
    // opened.
    if (w->path) Size(*w->path);
  }
  w->base.pMethods = Methods(w->real->pMethods ? w->real->pMethods->iVersion : 1);
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Is(StorageFaults::Kind::ReadOnly)) return Fail(SQLITE_IOERR_DELETE, EROFS);
  if (Is(StorageFaults::Kind::WriteError)) return Fail(SQLITE_IOERR_DELETE, EIO);
  const int rc = F().real->xDelete(F().real, name, syncDir);
  // A file that was already missing is gone as well, so its count is dropped in both cases.
  if (rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) Forget(name);
  return rc;
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  const int rc = F().real->xAccess(F().real, name, flags, out);
  // Keeps the answer in line with Open, which turns read-write opens into read-only ones under
  // ReadOnly.
  if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && Is(StorageFaults::Kind::ReadOnly)) *out = 0;
  return rc;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return F().real->xFullPathname(F().real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return F().real->xDlOpen(F().real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { F().real->xDlError(F().real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return F().real->xDlSym(F().real, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { F().real->xDlClose(F().real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return F().real->xRandomness(F().real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return F().real->xSleep(F().real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return F().real->xCurrentTime(F().real, out); }
// SQLite asks for the system error after a failure; one made here reports its own, whatever
// later calls did to errno.
int GetLastError(sqlite3_vfs*, int size, char* out) {
  if (const int injected = std::exchange(F().injectedErrno, 0)) return injected;
  return F().real->xGetLastError(F().real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return F().real->xCurrentTimeInt64(F().real, out); }

sqlite3_vfs* Register() {
  // SQLite keeps a pointer to this struct, so it has to be static. The default layer is looked up
  // before this one is registered, so real can never be this layer itself.
  static sqlite3_vfs vfs = [] {
    sqlite3_initialize();
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    F().real = real;
    sqlite3_vfs v{};
    v.iVersion = 2;
    // SQLite allocates this many bytes per file: the wrapper, then the system's file that Open
    // places at w + 1.
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    v.zName = kVfsName;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return v;
  }();
  // The 0 keeps the system's layer as the default, so databases opened without this name are
  // unaffected. Being static, this registers once however often VfsName is called.
  static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  (void)registered;
  return &vfs;
}

}  // namespace

void StorageFaults::Set(Kind kind) {
  F().kind = kind;
  // Drops any limit set earlier: Full starts with no room at all, the other kinds with no limit.
  // Sizes and used are kept.
  F().free = kind == Kind::Full ? 0 : -1;
}

StorageFaults::Kind StorageFaults::Current() { return F().kind; }

void StorageFaults::SetFreeBytes(int64_t bytes) {
  // Replaces whatever kind was set: 8192 means Full with 8192 bytes left for growth, and a
  // negative count ends the trouble.
  F().kind = bytes >= 0 ? Kind::Full : Kind::None;
  F().free = bytes >= 0 ? bytes : -1;
}

int64_t StorageFaults::FreeBytes() { return F().free; }
int StorageFaults::LastError() { return F().lastError; }
void StorageFaults::ClearLastError() { F().lastError = 0; }
int64_t StorageFaults::UsedBytes() { return F().used; }
int64_t StorageFaults::PeakBytes() { return F().peak; }
// The files still hold their bytes, so the peak restarts from used and not from 0.
void StorageFaults::ResetPeak() { F().peak = F().used; }

bool StorageFaults::Parse(std::string_view name, Kind& out) {
  // Compares through Name, so the two cannot disagree on spelling; a new kind has to be added both
  // here and in that switch. out is left untouched when nothing matches.
  for (Kind k : {Kind::None, Kind::Full, Kind::ReadOnly, Kind::WriteError}) {
    if (name == Name(k)) {
      out = k;
      return true;
    }
  }
  return false;
}

const char* StorageFaults::Name(Kind kind) {
  switch (kind) {
    case Kind::None: return "none";
    case Kind::Full: return "full";
    case Kind::ReadOnly: return "read-only";
    case Kind::WriteError: return "write-error";
  }
  return "none";
}

bool StorageFaults::Rename(const std::string& from, const std::string& to, std::error_code& ec) {
  if (Is(Kind::ReadOnly) || Is(Kind::WriteError)) {
    ec = std::error_code(Is(Kind::ReadOnly) ? EROFS : EIO, std::generic_category());
    return false;
  }
  // This overload clears ec on success, so the result does not depend on what the caller passed
  // in.
  std::filesystem::rename(from, to, ec);
  if (!ec) {
    Forget(from);
    Forget(to);
  }
  return !ec;
}

const char* StorageFaults::VfsName() {
  Register();
  return kVfsName;
}

}  // namespace tarvelo
