#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Notice.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredFiles.h"
#include "engine/prefs/StorageFaults.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// The kind column; its numbers are part of the file format.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };
using Value = std::variant<int, float, std::string>;

// The journal is folded into the file every this many pages (1 KB each) and kept at most this
// big afterwards, so a write never needs more than about that much free space beyond the file.
constexpr int kCheckpointPages = 128;
constexpr int kJournalLimitBytes = 128 * 1024;
constexpr const char* kStoreName = "prefs";

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// Why writes cannot be saved at the moment.
enum class Trouble { None, Full, ReadOnly, IoError, Busy, Unusable, NotAFile, Layout };

struct Store {
  sqlite3* db = nullptr;  // a connection that can take writes, or none
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  ValueMap values;
  // Keys whose value in memory (or whose removal) is not in the file yet, and a DeleteAll not
  // in the file yet (it comes before the keys).
  std::set<std::string, std::less<>> dirty;
  bool clearPending = false;
  std::string path;
  bool open = false;
  Trouble trouble = Trouble::None;
  std::string troubleDetail;
  // The stored values could not be read at start: this run's changes were made without them,
  // so they never go over a file that holds values.
  bool detached = false;
  bool movedAside = false;
  bool checkpointWarned = false;
  // Batches alive now: while any is, writes wait in memory and are saved as one at its end.
  int batches = 0;
  std::thread::id owner;
  int pauseListener = 0;
  int quitListener = 0;

  // At exit only the database is closed: the runtime may already be gone.
  ~Store() { CloseDatabase(); }

  void CloseDatabase() {
    for (sqlite3_stmt** stmt : {&put, &erase, &eraseAll}) {
      sqlite3_finalize(*stmt);
      *stmt = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  bool Pending() const { return clearPending || !dirty.empty(); }
};

Store& S() {
  static Store* store = [] {
    static Store instance;
    RegisterStaticReset([] { Prefs::Close(); });
    return &instance;
  }();
  return *store;
}

Store& Ready() {
  Store& s = S();
  if (!s.open) Prefs::Open(Application::DataFolder() + "/prefs.db");
  assert(std::this_thread::get_id() == s.owner && "the settings store is main-thread only");
  return s;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A single-text result such as PRAGMA journal_mode or quick_check's first line.
std::string QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    if (const unsigned char* t = sqlite3_column_text(stmt, 0)) text = reinterpret_cast<const char*>(t);
  }
  sqlite3_finalize(stmt);
  return text;
}

// ---- values as text, for the stored-file list and the write trace ----

std::string ValueText(const Value& v) {
  if (const int* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, *f);
    return "float " + std::string(text, ec == std::errc() ? end : text);
  }
  return "text " + std::get<std::string>(v);
}

// ---- opening ----

// What one attempt to open the file for writing found.
struct Attempt {
  bool ok = false;
  int rc = SQLITE_OK;   // extended result code of the failure
  int sysErrno = 0;
  bool corrupt = false;  // SQLite itself says the file is no database or is damaged
  bool notAFile = false;  // the store or its journal is a folder, a pipe, a device: never opened
  std::string message;
};

bool IsCorruptCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Attempt Failure(sqlite3* db, int rc = 0) {
  Attempt a;
  a.rc = rc ? rc : (db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN);
  a.sysErrno = db ? sqlite3_system_errno(db) : 0;
  if (a.sysErrno == 0) a.sysErrno = StorageFaults::LastError();
  a.corrupt = IsCorruptCode(a.rc);
  a.message = db && !rc ? sqlite3_errmsg(db) : sqlite3_errstr(a.rc);
  return a;
}

// ---- the table's layout ----

// The layouts a store file can have: this one (key, kind, value); an older one of keys and
// values only, whose kinds are what SQLite kept each value as; or one this build cannot read.
enum class Layout { None, Current, KeysAndValues, Unknown };

struct TableLayout {
  Layout layout = Layout::None;
  std::string problem;  // for Unknown: what is wrong, exactly
};

TableLayout ReadLayout(sqlite3* db) {
  TableLayout t;
  sqlite3_stmt* stmt = nullptr;
  std::set<std::string, std::less<>> columns;
  std::string listed;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (!name) continue;
      columns.emplace(name);
      listed += (listed.empty() ? "" : ", ") + std::string(name);
    }
  }
  sqlite3_finalize(stmt);
  if (columns.empty()) return t;
  const bool keys = columns.contains("key");
  const bool values = columns.contains("value");
  if (keys && values) {
    t.layout = columns.contains("kind") ? Layout::Current : Layout::KeysAndValues;
    return t;
  }
  t.layout = Layout::Unknown;
  t.problem = std::string("its table prefs has no column ") + (keys ? "value" : "key") + " (it has " + listed + ")";
  return t;
}

// The rows of the older layout as this one's: whole numbers of 32 bits as ints, other numbers
// as decimals, everything else as text.
constexpr const char* kOlderRows =
    "SELECT CAST(key AS TEXT),"
    " CASE WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 THEN 0"
    "      WHEN typeof(value) IN ('integer', 'real') THEN 1 ELSE 2 END,"
    " CASE WHEN typeof(value) IN ('integer', 'real') THEN value ELSE CAST(ifnull(value, '') AS TEXT) END"
    " FROM prefs WHERE key IS NOT NULL";

// An older table becomes this layout in one transaction; the old table stays, renamed, so
// nothing the player had is deleted.
bool UpgradeLayout(sqlite3* db) {
  std::string old = "prefs_older";
  for (int n = 2; QueryText(db, ("SELECT name FROM sqlite_schema WHERE name = '" + old + "'").c_str()) == old; ++n) {
    old = "prefs_older" + std::to_string(n);
  }
  const std::string upgrade = std::string("BEGIN IMMEDIATE;") +
                              "CREATE TABLE prefs_upgraded(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                              " WITHOUT ROWID;"
                              "INSERT OR REPLACE INTO prefs_upgraded(key, kind, value) " + kOlderRows + ";"
                              "ALTER TABLE prefs RENAME TO " + old + ";"
                              "ALTER TABLE prefs_upgraded RENAME TO prefs;"
                              "COMMIT;";
  if (Exec(db, upgrade.c_str())) {
    Log::Warn("Prefs: settings store had an older layout; upgraded, the old table kept as ", old);
    return true;
  }
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return false;
}

bool LoadValues(sqlite3* db, ValueMap& out) {
  sqlite3_stmt* stmt = nullptr;
  const char* query = ReadLayout(db).layout == Layout::KeysAndValues ? kOlderRows : "SELECT key, kind, value FROM prefs";
  if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kInt:
        out[key] = sqlite3_column_int(stmt, 2);
        break;
      case kFloat:
        out[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
        break;
      case kText: {
        const auto* t = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        out[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        break;
      }
      default:
        break;  // a kind from a newer build: left alone
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool TableExists(sqlite3* db) {
  return QueryText(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'") == "prefs";
}

// What is at `path` when it is there and no regular file (a folder, a pipe, a device): SQLite
// would block on a pipe for ever. "" when it is a file or absent.
std::string NotAFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a device";
}

// Opens `path` for reading and writing into s.db, with its statements and values loaded into
// `values`. On failure nothing is left open.
Attempt OpenWritable(Store& s, const std::string& path, ValueMap& values, int busyMillis) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const bool inMemory = path == ":memory:";
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (inMemory) break;
    if (std::string what = NotAFile(path + suffix); !what.empty()) {
      Attempt a;
      a.rc = SQLITE_CANTOPEN;
      a.notAFile = true;
      a.message = path + suffix + " is " + what + ", not a file";
      return a;
    }
  }
  StorageFaults::ClearLastError();
  int rc = sqlite3_open_v2(path.c_str(), &s.db, flags, inMemory ? nullptr : StorageFaults::VfsName());
  auto fail = [&](int code = 0) {
    Attempt a = Failure(s.db, code);
    s.CloseDatabase();
    return a;
  };
  if (rc != SQLITE_OK) return fail(rc);
  // The file could only be opened for reading (a read-only folder, mount or file).
  if (sqlite3_db_readonly(s.db, "main") == 1) return fail(SQLITE_READONLY);
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, busyMillis);
  // Until the file has passed its check, closing must not fold the journal into it: a store
  // that fails is moved aside exactly as found.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A write commits to the journal without fsync. With synchronous=NORMAL in WAL mode a commit
  // is in the operating system's hands once the statement returns, so it survives the process
  // being killed; only a power cut can lose the writes since the last checkpoint (Save).
  // Small pages suit a table of short rows: each commit appends one small frame.
  Exec(s.db, "PRAGMA page_size=1024");  // only takes effect on a new file
  const std::string mode = QueryText(s.db, "PRAGMA journal_mode=WAL");
  if (mode != (inMemory ? "memory" : "wal")) return fail();
  if (!Exec(s.db, "PRAGMA synchronous=NORMAL")) return fail();
  // Checkpoints fsync, but writes are few: a small journal keeps the free space a write needs
  // small too (a nearly full disk must not cost the player the last minutes of play).
  Exec(s.db, ("PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages)).c_str());
  Exec(s.db, ("PRAGMA journal_size_limit=" + std::to_string(kJournalLimitBytes)).c_str());
  const std::string check = QueryText(s.db, "PRAGMA quick_check");
  if (check != "ok") {
    Attempt a = fail();
    if (a.rc == SQLITE_OK || check.size() > 0) {
      a.corrupt = true;  // quick_check ran and listed problems
      if (a.message.empty() || a.rc == SQLITE_OK) a.message = check;
    }
    return a;
  }
  if (!Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                  " WITHOUT ROWID")) {
    return fail();
  }
  const TableLayout layout = ReadLayout(s.db);
  if (layout.layout == Layout::Unknown) {
    Attempt a = fail(SQLITE_MISMATCH);
    a.message = layout.problem;
    return a;
  }
  if (layout.layout == Layout::KeysAndValues && !UpgradeLayout(s.db)) return fail();
  const bool prepared =
      sqlite3_prepare_v3(s.db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", -1,
                         SQLITE_PREPARE_PERSISTENT, &s.put, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(s.db, "DELETE FROM prefs WHERE key = ?", -1, SQLITE_PREPARE_PERSISTENT, &s.erase,
                         nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(s.db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &s.eraseAll, nullptr) ==
          SQLITE_OK;
  if (!prepared || !LoadValues(s.db, values)) return fail();
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  Attempt ok;
  ok.ok = true;
  return ok;
}

std::string UriPath(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char ch : fs::absolute(path).string()) {
    if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

uintmax_t FileBytes(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// Reads every stored value from a file that cannot be opened for writing, into `out`. Tries,
// in turn: writing mode with the journal's index kept in memory (a full disk cannot grow the
// index file), reading mode, and reading the file as it is when its journal is empty. Nothing
// is written. False when none of them reads the values.
bool ReadValuesAnyway(const std::string& path, ValueMap& out) {
  struct Way {
    std::string name;
    int flags;
    const char* first;  // run before anything is read
  };
  std::vector<Way> ways = {
      {path, SQLITE_OPEN_READWRITE, "PRAGMA locking_mode=EXCLUSIVE"},
      {path, SQLITE_OPEN_READONLY, nullptr},
  };
  if (FileBytes(path + "-wal") == 0) ways.push_back({UriPath(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr});
  for (const Way& way : ways) {
    sqlite3* db = nullptr;
    bool read = false;
    if (sqlite3_open_v2(way.name.c_str(), &db, way.flags, StorageFaults::VfsName()) == SQLITE_OK) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      ValueMap values;
      if (!way.first || Exec(db, way.first)) {
        read = TableExists(db) ? LoadValues(db, values) : sqlite3_errcode(db) == SQLITE_OK;
      }
      if (read) out = std::move(values);
    }
    sqlite3_close(db);
    if (read) return true;
  }
  return false;
}

// Whether a file SQLite refused is damaged beyond doubt: a connection that only reads
// confirms it with a full integrity check (or cannot read it as a database at all).
bool ConfirmUnreadable(const std::string& path) {
  sqlite3* db = nullptr;
  bool broken = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, StorageFaults::VfsName()) == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const std::string check = QueryText(db, "PRAGMA integrity_check");
    const int rc = sqlite3_extended_errcode(db);
    broken = check.empty() ? IsCorruptCode(rc) : check != "ok";
  }
  sqlite3_close(db);
  return broken;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the database with its journal files to a name no file has yet. False (with the
// reason in `ec`) when the database itself could not be moved: it is then left as it was.
bool MoveAside(const std::string& path, std::error_code& ec) {
  const std::string base = path + ".corrupt-" + TimeStamp();
  std::string target = base;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  if (!StorageFaults::Rename(path, target, ec)) {
    Log::Error("Prefs: settings store ", path, " is unreadable and could not be moved aside: ", ec.message());
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string from = path + suffix;
    std::error_code journal;
    if (!fs::exists(from, journal)) continue;
    if (!StorageFaults::Rename(from, target + suffix, journal)) {
      Log::Warn("Prefs: could not move ", from, " aside: ", journal.message());
    }
  }
  Log::Warn("Prefs: settings store ", path, " was unreadable; moved aside to ", target, ", starting fresh");
  return true;
}

// ---- the files before SQLite opens them ----

// Readies the store's files: refuses anything that is not a regular file, makes a new store a
// private file (SQLite gives its journal and index the store's mode), takes from the files
// there what group and others may do, and mends what a past fault left behind: a store made
// read-only once had its journal and index made read-only with it by SQLite, so once the
// player makes the store writable again they are made like it, or every later run would stay
// read-only. "" when SQLite may open the store, else why not.
std::string PrepareFiles(const std::string& path) {
  if (path == ":memory:") return "";
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (std::string what = NotAFile(path + suffix); !what.empty()) return path + suffix + " is " + what + ", not a file";
  }
  struct stat st {};
  const bool simulated = StorageFaults::Current() != StorageFaults::Kind::None || StorageFaults::FreeBytes() >= 0;
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT && !simulated) {
    const int fd = OpenPrivate(path, O_RDWR | O_CREAT | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) KeepPrivate(path + suffix);
  if (simulated || ::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), W_OK) != 0) return "";
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string journal = path + suffix;
    struct stat js {};
    if (::lstat(journal.c_str(), &js) != 0 || !S_ISREG(js.st_mode) || ::access(journal.c_str(), W_OK) == 0) continue;
    if (js.st_uid == ::geteuid() && ::chmod(journal.c_str(), (st.st_mode & 0700) | 0600) == 0) {
      Log::Warn("Prefs: ", journal, " was left read-only by an earlier run; made writable like the store");
    }
  }
  return "";
}

// ---- when writes cannot be saved ----

Trouble Classify(const Attempt& a) {
  if (a.notAFile) return Trouble::NotAFile;
  const int primary = a.rc & 0xff;
  if (primary == SQLITE_FULL || a.sysErrno == ENOSPC || a.sysErrno == EDQUOT) return Trouble::Full;
  if (primary == SQLITE_READONLY || a.sysErrno == EROFS || a.sysErrno == EACCES || a.sysErrno == EPERM) {
    return Trouble::ReadOnly;
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Trouble::Busy;
  if (primary == SQLITE_MISMATCH) return Trouble::Layout;
  if (primary == SQLITE_IOERR || a.sysErrno == EIO || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Trouble::IoError;
  return Trouble::Unusable;
}

const char* Why(Trouble t) {
  switch (t) {
    case Trouble::Full: return "the disk is full";
    case Trouble::ReadOnly: return "the data folder is read-only";
    case Trouble::IoError: return "the disk reports errors";
    case Trouble::Busy: return "another copy of the game is using them";
    case Trouble::Unusable: return "the data folder cannot be used";
    case Trouble::NotAFile: return "prefs.db in the data folder is not a file";
    case Trouble::Layout: return "the settings file has a layout this version cannot read";
    case Trouble::None: break;
  }
  return "";
}

std::string NoticeText(const Store& s) {
  std::string text = std::string("Cannot save settings: ") + Why(s.trouble) + ".";
  text += s.detached ? " Changes made now will be lost when the game closes."
                     : " Changes are kept and saved as soon as that is possible.";
  return text;
}

// Tells the player and the log once per spell of trouble.
void EnterTrouble(Store& s, const Attempt& a) {
  const Trouble t = Classify(a);
  s.troubleDetail = a.message;
  if (s.trouble != Trouble::None) return;
  s.trouble = t;
  Log::Error("Prefs: cannot save settings to ", s.path, ": ", Why(t), " (", a.message, "); ",
            s.detached ? "this run's changes stay in memory" : "changes are kept in memory and saved when possible");
  Notices::Show(NoticeText(s));
}

void LeaveTrouble(Store& s) {
  if (s.trouble == Trouble::None) return;
  s.trouble = Trouble::None;
  s.troubleDetail.clear();
  Log::Info("Prefs: settings saved again to ", s.path);
  Notices::Show("Settings are saved again.");
  Prefs::SavedAgainEvent().Invoke();
}

// ---- writing ----

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

bool Step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

bool StepPut(Store& s, std::string_view key, const Value& value) {
  BindKey(s.put, key);
  sqlite3_bind_int(s.put, 2, static_cast<int>(value.index()));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(s.put, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    // SQLite keeps NaN as NULL, which reads back as 0.0 after a restart.
    sqlite3_bind_double(s.put, 3, static_cast<double>(*f));
  } else {
    const auto& t = std::get<std::string>(value);
    sqlite3_bind_text(s.put, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  }
  return Step(s.put);
}

std::vector<StoredChange> PendingChanges(const Store& s) {
  std::vector<StoredChange> changes;
  if (s.clearPending) changes.push_back({"", "", true});
  for (const std::string& key : s.dirty) {
    auto it = s.values.find(key);
    if (it == s.values.end()) {
      changes.push_back({key, "", true});
    } else {
      changes.push_back({key, ValueText(it->second), false});
    }
  }
  return changes;
}

// Writes what is pending in one transaction. True when nothing is pending any more.
bool Flush(Store& s) {
  if (!s.Pending()) return true;
  if (!s.db) return false;
  if (StoreTrace::Enabled()) StoreTrace::Commit(kStoreName, PendingChanges(s));
  StorageFaults::ClearLastError();
  const bool batch = (s.clearPending ? 1u : 0u) + s.dirty.size() > 1;
  bool ok = !batch || Exec(s.db, "BEGIN IMMEDIATE");
  if (ok && s.clearPending) ok = Step(s.eraseAll);
  for (auto key = s.dirty.begin(); ok && key != s.dirty.end(); ++key) {
    auto it = s.values.find(*key);
    if (it == s.values.end()) {
      BindKey(s.erase, *key);
      ok = Step(s.erase);
    } else {
      ok = StepPut(s, *key, it->second);
    }
  }
  if (ok && batch) ok = Exec(s.db, "COMMIT");
  if (!ok) {
    const Attempt failure = Failure(s.db);
    if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
    StoreTrace::Failed(kStoreName);
    EnterTrouble(s, failure);
    return false;
  }
  StoreTrace::Done(kStoreName);
  s.dirty.clear();
  s.clearPending = false;
  return true;
}

// With no connection that takes writes, tries to open the file again; what is in it joins the
// values in memory, changed keys keeping their new values.
void Reconnect(Store& s) {
  if (s.db || s.path.empty()) return;
  ValueMap stored;
  const Attempt a = OpenWritable(s, s.path, stored, 0);
  if (!a.ok) {
    EnterTrouble(s, a);
    return;
  }
  if (s.detached && !stored.empty()) {
    // Values this run never saw are in the file: this run's changes must not go over them.
    s.CloseDatabase();
    return;
  }
  s.detached = false;
  for (auto& [key, value] : stored) {
    if (!s.clearPending && !s.dirty.contains(key)) s.values.emplace(key, std::move(value));
  }
}

// Saves what is pending now: after a write, and at Save(); inside a batch, at its end.
void Sync(Store& s) {
  if (!s.Pending() || s.batches > 0) return;
  Reconnect(s);
  if (Flush(s)) LeaveTrouble(s);
}

void Put(std::string_view key, Value value) {
  Store& s = Ready();
  if (auto it = s.values.find(key); it != s.values.end()) {
    it->second = std::move(value);
  } else {
    s.values.emplace(std::string(key), std::move(value));
  }
  if (!s.dirty.contains(key)) s.dirty.emplace(key);
  Sync(s);
}

template <class T>
const T* Find(std::string_view key) {
  Store& s = Ready();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

void Subscribe(Store& s) {
  s.pauseListener = Runtime::PauseEvent().AddListener([](bool paused) {
    if (paused) Prefs::Save();
  });
  s.quitListener = Runtime::QuitEvent().AddListener([] { Prefs::Save(); });
}

std::string Problem() {
  Store& s = S();
  if (!s.open) return "";
  if (s.trouble != Trouble::None) return std::string("cannot save: ") + Why(s.trouble);
  if (s.Pending()) return "changes not saved yet";
  if (s.movedAside) return "was unreadable and moved aside";
  return "";
}

std::vector<StoredEntry> Entries() {
  std::vector<StoredEntry> entries;
  for (const std::string& key : Prefs::Keys()) entries.emplace_back(key, ValueText(S().values.find(key)->second));
  return entries;
}

[[maybe_unused]] const bool kListed = [] {
  RegisterStoredFile({kStoreName, Entries, Problem});
  return true;
}();

}  // namespace

SceneEvent<>& Prefs::SavedAgainEvent() { return ResettingStatic<SceneEvent<>>(); }

int Prefs::GetInt(std::string_view key, int def) {
  const int* v = Find<int>(key);
  return v ? *v : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
  const float* v = Find<float>(key);
  return v ? *v : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Put(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
  Store& s = Ready();
  return s.values.find(key) != s.values.end();
}

Prefs::Kind Prefs::KindOf(std::string_view key) {
  Store& s = Ready();
  auto it = s.values.find(key);
  if (it == s.values.end()) return Kind::None;
  switch (it->second.index()) {
    case kInt:
      return Kind::Int;
    case kFloat:
      return Kind::Float;
    default:
      return Kind::Text;
  }
}

std::vector<std::string> Prefs::Keys() {
  Store& s = Ready();
  std::vector<std::string> keys;
  keys.reserve(s.values.size());
  for (const auto& entry : s.values) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

void Prefs::DeleteKey(std::string_view key) {
  Store& s = Ready();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  if (!s.dirty.contains(key)) s.dirty.emplace(key);
  Sync(s);
}

void Prefs::DeleteAll() {
  Store& s = Ready();
  s.values.clear();
  s.dirty.clear();
  s.clearPending = true;
  Sync(s);
}

void Prefs::Save() {
  Store& s = S();
  if (!s.open) return;
  assert(std::this_thread::get_id() == s.owner && "the settings store is main-thread only");
  Sync(s);
  if (!s.db || s.Pending()) return;
  const int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // A checkpoint that fails loses nothing: the writes stay in the journal for the next one.
  if (rc != SQLITE_OK && s.path != ":memory:" && !s.checkpointWarned) {
    s.checkpointWarned = true;
    Log::Warn("Prefs: checkpoint failed: ", sqlite3_errmsg(s.db));
  }
}

bool Prefs::Open(const std::string& path) {
  Close();
  Store& s = S();
  s.owner = std::this_thread::get_id();
  s.path = path;
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) MakePrivateFolders(parent.string(), ec);

  Attempt a;
  if (std::string refused = PrepareFiles(path); !refused.empty()) {
    // Nothing there is read or written; a pipe would hold the start for ever.
    a.notAFile = true;
    a.rc = SQLITE_CANTOPEN;
    a.message = refused;
    s.detached = true;
  } else {
    a = OpenWritable(s, path, s.values, 500);
  }
  if (!a.ok && a.corrupt && ConfirmUnreadable(path)) {
    s.values.clear();
    std::error_code moved;
    if (MoveAside(path, moved)) {
      s.movedAside = true;
      a = OpenWritable(s, path, s.values, 500);
    } else {
      s.detached = true;  // the damaged file stays; nothing is written over it
      a.rc = SQLITE_CANTOPEN;
      a.sysErrno = moved.value();
      a.message = "a damaged store could not be moved aside: " + moved.message();
    }
  }
  if (!a.ok) {
    s.values.clear();
    if (!s.detached && !ReadValuesAnyway(path, s.values)) {
      s.values.clear();
      // Values may be in there that this run cannot see.
      s.detached = FileBytes(path) > 0;
    }
    EnterTrouble(s, a);
  }
  s.open = true;
  Subscribe(s);
  return a.ok;
}

void Prefs::Close() {
  Store& s = S();
  if (!s.open) return;
  // Closing ends what a batch holds so far: it is saved now, as one, rather than lost.
  const int held = std::exchange(s.batches, 0);
  Save();
  s.batches = held;
  Runtime::PauseEvent().RemoveListener(s.pauseListener);
  Runtime::QuitEvent().RemoveListener(s.quitListener);
  s.CloseDatabase();
  s.values.clear();
  s.dirty.clear();
  s.clearPending = false;
  s.path.clear();
  s.trouble = Trouble::None;
  s.troubleDetail.clear();
  s.detached = false;
  s.movedAside = false;
  s.checkpointWarned = false;
  s.open = false;
}

Prefs::Batch::Batch() { ++Ready().batches; }

Prefs::Batch::~Batch() {
  Store& s = S();
  assert(s.batches > 0 && "a batch ended twice");
  if (s.batches > 0 && --s.batches == 0 && s.open) Sync(s);
}

bool Prefs::InBatch() { return S().batches > 0; }

bool Prefs::IsOpen() { return S().open; }
const std::string& Prefs::Path() { return S().path; }

bool Prefs::CanSave() {
  const Store& s = S();
  return s.open && s.trouble == Trouble::None && !s.Pending();
}

std::vector<std::string> Prefs::UnsavedKeys() {
  const Store& s = S();
  return {s.dirty.begin(), s.dirty.end()};
}

}  // namespace tarvelo
