// The store's files as the system sees them: private modes whatever the umask, a store that
// was read-only once and is writable again, things that are no file where the store should be,
// and store files of an older or unknown layout.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Notice.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StorageFaults.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace tarvelo {
namespace {

// The owner, group and others' rights of a file or folder.
unsigned Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

// Runs `body` in a child process as an ordinary user (root passes by every file mode, so a test
// run as root drops to "nobody" for it); the child's failures come back as its exit status.
void AsOrdinaryUser(const fs::path& dir, const std::function<bool()>& body) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(5);
    }
    alarm(20);  // a hang fails the test rather than holding it
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 5) << "could not become an ordinary user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

bool Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// The first column of the first row of a query, "" when there is none.
std::string Query(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0)) {
    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return text;
}

bool NoticeSays(const std::string& text) {
  for (const Notice& n : Notices::History()) {
    if (n.text.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(PrefsTest, TheDataFolderAndItsFilesArePrivateWhateverTheUmask) {
  for (const mode_t umask : {0000, 0022, 0277}) {
    SCOPED_TRACE("umask " + std::to_string(umask));
    const fs::path data = dir / ("data" + std::to_string(umask)) / "tarvelo";
    const mode_t before = ::umask(umask);
    Application::SetDataFolder(data.string());
    const std::string folder = Application::DataFolder();
    Log::OpenFile(folder + "/tarvelo.log");
    Log::Info("a line for the file");
    Prefs::SetInt("PlayerAge", 31);
    Prefs::SetString("PlayerName", "Ana Lee");
    ::umask(before);
    EXPECT_EQ(Mode(data.parent_path().string()), 0700u) << "every folder made is private";
    EXPECT_EQ(Mode(folder), 0700u);
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "tarvelo.log"}) {
      EXPECT_EQ(Mode(folder + "/" + name), 0600u) << name;
    }
    Log::OpenFile("");
    Prefs::Close();
  }

  // Files an earlier build left readable by everyone lose that; the owner's rights stay.
  const std::string folder = (dir / "earlier").string();
  fs::create_directories(folder);
  Prefs::Open(folder + "/prefs.db");
  Prefs::SetInt("PlayerAge", 31);
  Prefs::Close();
  WriteFile(folder + "/tarvelo.log", "old line\n");
  ::chmod((folder + "/prefs.db").c_str(), 0644);
  ::chmod((folder + "/tarvelo.log").c_str(), 0666);
  ASSERT_TRUE(Prefs::Open(folder + "/prefs.db"));
  Log::OpenFile(folder + "/tarvelo.log");
  EXPECT_EQ(Mode(folder + "/prefs.db"), 0600u);
  EXPECT_EQ(Mode(folder + "/tarvelo.log"), 0600u);
  EXPECT_EQ(Prefs::GetInt("PlayerAge"), 31);
  Log::OpenFile("");
}

// SQLite makes the journal and its index with the store's mode: a store read-only once left
// them read-only, and the store stayed read-only after the player made it writable again.
TEST_F(PrefsTest, AStoreThatWasReadOnlyOnceIsWritableAgainWithTheFile) {
  const std::string path = DbPath();
  Prefs::Close();
  AsOrdinaryUser(dir, [&] {
    if (!Prefs::Open(path)) return false;
    Prefs::SetInt("currency", 250);
    Prefs::Close();
    ::chmod(path.c_str(), 0444);
    const bool refused = !Prefs::Open(path) && Prefs::GetInt("currency") == 250;
    Prefs::SetInt("currency", 300);  // kept in memory only
    Prefs::Close();
    ::chmod(path.c_str(), 0644);
    if (!refused || !Prefs::Open(path) || Prefs::GetInt("currency") != 250) return false;
    Prefs::SetInt("currency", 400);
    const bool saved = Prefs::CanSave();
    Prefs::Close();
    return saved && Prefs::Open(path) && Prefs::GetInt("currency") == 400;
  });
}

// Where the store should be there is something no file: the start neither hangs nor writes.
TEST_F(PrefsTest, SomethingThatIsNoFileWhereTheStoreIsIsRefusedAtOnce) {
  struct Case {
    const char* name;
    const char* suffix;
    bool pipe;
  };
  for (const Case& c : {Case{"store a pipe", "", true}, Case{"journal a pipe", "-wal", true},
                        Case{"store a folder", "", false}}) {
    SCOPED_TRACE(c.name);
    Prefs::Close();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    Notices::Clear();
    if (*c.suffix) {
      ASSERT_TRUE(Prefs::Open(DbPath()));
      Prefs::SetInt("currency", 250);
      Prefs::Close();
      fs::remove(DbPath() + c.suffix);
    }
    const std::string odd = DbPath() + c.suffix;
    ASSERT_EQ(c.pipe ? ::mkfifo(odd.c_str(), 0600) : ::mkdir(odd.c_str(), 0700), 0);
    AsOrdinaryUser(dir, [] {
      const std::string path = Application::DataFolder() + "/prefs.db";
      const bool refused = !Prefs::Open(path);
      Prefs::SetInt("Coupe", 1);
      Prefs::Save();
      const bool told = NoticeSays("is not a file") && Prefs::GetInt("Coupe") == 1;
      Prefs::Close();
      return refused && told;
    });
    EXPECT_EQ(fs::status(odd).type(), c.pipe ? fs::file_type::fifo : fs::file_type::directory);
  }
}

// A store of keys and values only, from an earlier layout, reads as it is and is upgraded in
// place (the old table kept); one whose table this build cannot read says what is wrong and
// is never written over.
TEST_F(PrefsTest, AStoreOfAnOlderLayoutIsReadAndAnUnknownOneIsNamed) {
  Prefs::Close();
  ASSERT_TRUE(Exec(DbPath(),
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                   "INSERT INTO prefs VALUES('currency', 250), ('GlobalVolume', 0.5), ('PlayerName', 'Ana Lee'),"
                   " ('Big', 5000000000), ('Empty', NULL), (NULL, 3);"));
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only disk" : "writable");
    StorageFaults::Set(readOnly ? StorageFaults::Kind::ReadOnly : StorageFaults::Kind::None);
    EXPECT_EQ(Prefs::Open(DbPath()), !readOnly);
    EXPECT_EQ(Prefs::GetInt("currency"), 250);
    EXPECT_EQ(Prefs::GetFloat("GlobalVolume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana Lee");
    EXPECT_EQ(Prefs::KindOf("Big"), Prefs::Kind::Float);
    EXPECT_EQ(Prefs::KindOf("Empty"), Prefs::Kind::Text);
    EXPECT_EQ(Prefs::Keys().size(), 5u);
    Prefs::Close();
    StorageFaults::Set(StorageFaults::Kind::None);
  }
  ASSERT_TRUE(Prefs::Open(DbPath()));
  Prefs::SetInt("currency", 300);
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(DbPath()));
  EXPECT_EQ(Prefs::GetInt("currency"), 300);
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana Lee");
  Prefs::Close();
  EXPECT_EQ(Query(DbPath(), "SELECT value FROM prefs_older WHERE key = 'currency'"), "250") << "the old table is kept";

  const std::string other = (dir / "other.db").string();
  ASSERT_TRUE(Exec(other, "CREATE TABLE prefs(name TEXT, data); INSERT INTO prefs VALUES('currency', 250);"));
  Log::ClearRecent();
  EXPECT_FALSE(Prefs::Open(other));
  Prefs::SetInt("currency", 1);
  Prefs::Close();
  EXPECT_NE(Log::Recent().find("its table prefs has no column key (it has name, data)"), std::string::npos)
      << Log::Recent();
  EXPECT_TRUE(NoticeSays("a layout this version cannot read"));
  EXPECT_EQ(Query(other, "SELECT group_concat(name || '=' || data) FROM prefs"), "currency=250");
  EXPECT_EQ(Query(other, "SELECT group_concat(name) FROM sqlite_schema"), "prefs");
}

}  // namespace
}  // namespace tarvelo
