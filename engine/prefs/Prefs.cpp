#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// The kind column; its numbers are part of the file format.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };
using Value = std::variant<int, float, std::string>;

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  ValueMap values;
  std::string path;
  bool open = false;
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

enum class OpenResult { kOk, kUnreadable, kBusy };

bool LoadValues(Store& s) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kInt:
        s.values[key] = sqlite3_column_int(stmt, 2);
        break;
      case kFloat:
        s.values[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
        break;
      case kText: {
        const auto* t = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        s.values[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        break;
      }
      default:
        break;  // a kind from a newer build: left alone
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

OpenResult OpenDatabase(Store& s, const std::string& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &s.db, flags, nullptr);
  if (rc != SQLITE_OK) return OpenResult::kUnreadable;
  sqlite3_busy_timeout(s.db, 500);
  // Until the file has passed its check, closing must not fold the journal into it: a store
  // that fails is moved aside exactly as found.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A write commits to the journal without fsync. With synchronous=NORMAL in WAL mode a commit
  // is in the operating system's hands once the statement returns, so it survives the process
  // being killed; only a power cut can lose the writes since the last checkpoint (Save).
  // Small pages suit a table of short rows: each commit appends one small frame.
  Exec(s.db, "PRAGMA page_size=1024");  // only takes effect on a new file
  const std::string mode = QueryText(s.db, "PRAGMA journal_mode=WAL");
  rc = sqlite3_errcode(s.db);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return OpenResult::kBusy;
  const bool inMemory = path == ":memory:";
  if (mode != (inMemory ? "memory" : "wal")) return OpenResult::kUnreadable;
  if (!Exec(s.db, "PRAGMA synchronous=NORMAL")) return OpenResult::kUnreadable;
  // Automatic checkpoints fsync; spacing them out keeps the cost of a write low. The journal
  // stays a few megabytes at most and Save() empties it.
  Exec(s.db, "PRAGMA wal_autocheckpoint=4000");
  if (QueryText(s.db, "PRAGMA quick_check") != "ok") return OpenResult::kUnreadable;
  if (!Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                  " WITHOUT ROWID")) {
    return OpenResult::kUnreadable;
  }
  const bool prepared =
      sqlite3_prepare_v3(s.db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", -1,
                         SQLITE_PREPARE_PERSISTENT, &s.put, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(s.db, "DELETE FROM prefs WHERE key = ?", -1, SQLITE_PREPARE_PERSISTENT, &s.erase,
                         nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(s.db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &s.eraseAll, nullptr) ==
          SQLITE_OK;
  if (!prepared || !LoadValues(s)) return OpenResult::kUnreadable;
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::kOk;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the database with its journal files to a name no file has yet.
void MoveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + TimeStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) Log::Info("Prefs: could not move ", from, " aside: ", ec.message());
  }
  Log::Info("Prefs: settings store ", path, " was unreadable; moved aside to ", target, ", starting fresh");
}

void Subscribe(Store& s) {
  s.pauseListener = Runtime::PauseEvent().AddListener([](bool paused) {
    if (paused) Prefs::Save();
  });
  s.quitListener = Runtime::QuitEvent().AddListener([] { Prefs::Save(); });
}

void Step(Store& s, sqlite3_stmt* stmt) {
  if (!stmt) return;  // the in-memory fallback failed too: values live in the map only
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) Log::Info("Prefs: write failed: ", sqlite3_errmsg(s.db));
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

void Put(std::string_view key, Value value) {
  Store& s = Ready();
  if (s.put) {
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
    Step(s, s.put);
  }
  if (auto it = s.values.find(key); it != s.values.end()) {
    it->second = std::move(value);
  } else {
    s.values.emplace(std::string(key), std::move(value));
  }
}

template <class T>
const T* Find(std::string_view key) {
  Store& s = Ready();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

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
  if (s.erase) {
    BindKey(s.erase, key);
    Step(s, s.erase);
  }
  s.values.erase(it);
}

void Prefs::DeleteAll() {
  Store& s = Ready();
  Step(s, s.eraseAll);
  s.values.clear();
}

void Prefs::Save() {
  Store& s = S();
  if (!s.open || !s.db) return;
  assert(std::this_thread::get_id() == s.owner && "the settings store is main-thread only");
  const int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK && !s.path.empty()) Log::Info("Prefs: checkpoint failed: ", sqlite3_errmsg(s.db));
}

bool Prefs::Open(const std::string& path) {
  Close();
  Store& s = S();
  s.owner = std::this_thread::get_id();
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  OpenResult result = OpenDatabase(s, path);
  if (result == OpenResult::kUnreadable) {
    s.CloseDatabase();
    s.values.clear();
    if (fs::exists(path, ec)) MoveAside(path);
    result = OpenDatabase(s, path);
  }
  s.path = path;
  if (result != OpenResult::kOk) {
    Log::Info("Prefs: cannot use ", path, result == OpenResult::kBusy ? " (in use by another process)" : "",
              "; settings are kept in memory for this run");
    s.CloseDatabase();
    s.values.clear();
    s.path.clear();
    if (OpenDatabase(s, ":memory:") != OpenResult::kOk) s.CloseDatabase();
  }
  s.open = true;
  Subscribe(s);
  return result == OpenResult::kOk;
}

void Prefs::Close() {
  Store& s = S();
  if (!s.open) return;
  Save();
  Runtime::PauseEvent().RemoveListener(s.pauseListener);
  Runtime::QuitEvent().RemoveListener(s.quitListener);
  s.CloseDatabase();
  s.values.clear();
  s.path.clear();
  s.open = false;
}

bool Prefs::IsOpen() { return S().open; }
const std::string& Prefs::Path() { return S().path; }

}  // namespace tarvelo
