/*
 * Drives the preference store through its static calls against real database files in the
 * fixture's folder `dir`. Most tests write, close or reopen, and read again, so a value is checked
 * in memory and as it comes back from disk. The open store is state shared by the whole process,
 * so loops that swap or damage files must open and close it in step. Durability is judged from
 * outside: by a killed child process, by the journal's size, and by a copy of the database file
 * without its journal.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// ---- typed reads, defaults, kinds, case, delete ----

using Expected = std::variant<int, float, std::string>;
// Picks the getter a case calls; `def` must hold the matching alternative, because DoRead takes it
// out with std::get.
enum class Read { kInt, kFloat, kString };

// One row of the read table: `writes` runs on an emptied store, then `key` is read and looked up,
// once in memory and once after reopening.
struct ReadCase {
  const char* name;
  std::function<void()> writes;
  Read read;
  const char* key;
  Expected def;  // the default passed to the read
  // Variants compare their alternative before their value, so an int 3 here would not equal a
  // float 3.0f coming back.
  Expected expected;
  bool present;  // HasKey(key) afterwards
};

// Wraps the getter's result in the variant, so one comparison covers value and type. A row whose
// `def` does not fit its `read` throws std::bad_variant_access.
Expected DoRead(const ReadCase& c) {
  switch (c.read) {
    case Read::kInt:
      return Prefs::GetInt(c.key, std::get<int>(c.def));
    case Read::kFloat:
      return Prefs::GetFloat(c.key, std::get<float>(c.def));
    case Read::kString:
      return Prefs::GetString(c.key, std::get<std::string>(c.def));
  }
  // Reached only by a value outside the enum; it gives every path a return.
  return 0;
}

TEST_F(PrefsTest, TypedReadsDefaultsKindsCaseAndDelete) {
  // Reading a key as another kind gives the caller's default, yet the key still counts as present:
  // int 3 read as float with default 1.5 gives 1.5, and HasKey stays true.
  const std::vector<ReadCase> cases = {
      {"absent int gives the default", [] {}, Read::kInt, "a", 7, 7, false},
      {"absent float gives the default", [] {}, Read::kFloat, "a", 2.5f, 2.5f, false},
      {"absent text gives the default", [] {}, Read::kString, "a", std::string("dflt"), std::string("dflt"), false},
      {"int round trip", [] { Prefs::SetInt("a", -42); }, Read::kInt, "a", 7, -42, true},
      {"float round trip", [] { Prefs::SetFloat("a", 0.1f); }, Read::kFloat, "a", 9.0f, 0.1f, true},
      {"text round trip", [] { Prefs::SetString("a", "Café 5"); }, Read::kString, "a", std::string(),
       std::string("Café 5"), true},
      {"empty text is a stored value", [] { Prefs::SetString("a", ""); }, Read::kString, "a", std::string("x"),
       std::string(""), true},
      {"int read as float gives the default", [] { Prefs::SetInt("a", 3); }, Read::kFloat, "a", 1.5f, 1.5f, true},
      {"float read as int gives the default", [] { Prefs::SetFloat("a", 3.0f); }, Read::kInt, "a", -1, -1, true},
      {"int read as text gives the default", [] { Prefs::SetInt("a", 3); }, Read::kString, "a", std::string("d"),
       std::string("d"), true},
      {"text read as int gives the default", [] { Prefs::SetString("a", "3"); }, Read::kInt, "a", 0, 0, true},
      {"keys are case-sensitive", [] { Prefs::SetInt("Coins", 5); }, Read::kInt, "coins", 0, 0, false},
      {"a write replaces", [] { Prefs::SetInt("a", 1); Prefs::SetInt("a", 2); }, Read::kInt, "a", 0, 2, true},
      {"a write of another kind replaces the kind", [] { Prefs::SetInt("a", 1); Prefs::SetString("a", "t"); },
       Read::kString, "a", std::string(), std::string("t"), true},
      {"the old kind is gone after a kind change", [] { Prefs::SetInt("a", 1); Prefs::SetFloat("a", 2.0f); },
       Read::kInt, "a", 9, 9, true},
      {"delete removes one key", [] { Prefs::SetInt("a", 1); Prefs::SetInt("b", 2); Prefs::DeleteKey("a"); },
       Read::kInt, "a", 5, 5, false},
      {"delete leaves other keys", [] { Prefs::SetInt("a", 1); Prefs::SetInt("b", 2); Prefs::DeleteKey("a"); },
       Read::kInt, "b", 5, 2, true},
      {"delete all", [] { Prefs::SetInt("a", 1); Prefs::SetString("b", "x"); Prefs::DeleteAll(); }, Read::kString,
       "b", std::string("gone"), std::string("gone"), false},
      {"key with spaces and quotes", [] { Prefs::SetInt("Car 3 'Red'", 1); }, Read::kInt, "Car 3 'Red'", 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Open(DbPath());
    // The rows share one file and mostly one key, "a"; a value left by an earlier row would spoil
    // the "absent" ones.
    Prefs::DeleteAll();
    c.writes();
    EXPECT_EQ(DoRead(c), c.expected) << "in memory";
    EXPECT_EQ(Prefs::HasKey(c.key), c.present) << "in memory";
    // The second round needs the kind to have been stored with the value, or the rows that read
    // another kind would change their answer.
    Reopen();
    EXPECT_EQ(DoRead(c), c.expected) << "after reopening";
    EXPECT_EQ(Prefs::HasKey(c.key), c.present) << "after reopening";
  }
}

TEST_F(PrefsTest, OpensLazilyInTheDataFolderAndRuntimeResetClosesIt) {
  EXPECT_FALSE(Prefs::IsOpen());
  // No Open comes before this: the write itself has to open the store.
  Prefs::SetInt("SelectedCar", 3);
  EXPECT_EQ(Prefs::Path(), DbPath());
  EXPECT_TRUE(fs::exists(DbPath()));

  Runtime::Reset();
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::GetInt("SelectedCar"), 3) << "reopened from the file";
}

// ---- durability ----

TEST_F(PrefsTest, WriteSurvivesTheProcessBeingKilledRightAfterIt) {
  const std::string path = DbPath();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prefs::Open(path);
    Prefs::SetInt("currency", 1234);
    Prefs::SetFloat("GlobalVolume", 0.25f);
    Prefs::SetString("Mode", "Main Scene");
    // SIGKILL cannot be caught, so no destructor, exit handler or Close runs in the child. What
    // the parent reads must have left the process by the time each setter returned.
    kill(getpid(), SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells the intended kill from a crash or from the exit code 3 below it.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("currency"), 1234);
  EXPECT_EQ(Prefs::GetFloat("GlobalVolume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("Mode"), "Main Scene");
}

// Each flush trigger moves the journal into the database file itself.
TEST_F(PrefsTest, SavePauseAndQuitCheckpointTheJournal) {
  const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
      {"Save", [] { Prefs::Save(); }},
      {"pause", [] { Runtime::ApplicationPause(true); }},
      {"quit", [] { Runtime::ApplicationQuit(); }},
      {"pause after a runtime reset", [] {
         // The reset closes the store, so this checks that a store opened lazily afterwards is
         // still flushed on pause.
         Runtime::Reset();
         Prefs::GetInt("x");  // first use after the reset
         Prefs::SetInt("k", 8);
         Runtime::ApplicationPause(true);
       }},
  };
  int value = 0;
  for (const auto& [name, trigger] : triggers) {
    SCOPED_TRACE(name);
    Prefs::Open(DbPath());
    Prefs::SetInt("k", ++value);
    // Without this the zero after the trigger would prove nothing.
    ASSERT_GT(WalSize(), 0u) << "the write sits in the journal first";
    trigger();
    EXPECT_EQ(WalSize(), 0u);
    // The database file alone, without its journal, holds the value.
    const std::string copy = (dir / "copy.db").string();
    fs::copy_file(DbPath(), copy, fs::copy_options::overwrite_existing);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(copy));
    // Presence is enough here: the last trigger overwrites the counter's 4 with 8.
    EXPECT_TRUE(Prefs::HasKey("k"));
    Prefs::Close();
    fs::remove(copy);
  }
}

// The counterpart of the pause trigger: the same call with false has to leave the journal filled.
TEST_F(PrefsTest, ResumeDoesNotCheckpoint) {
  Prefs::SetInt("k", 1);
  Runtime::ApplicationPause(false);
  EXPECT_GT(WalSize(), 0u);
}

// ---- unreadable stores ----

// A stamp from a "prefs.db.corrupt-YYYYMMDD-HHMMSS" name, as seconds since the epoch.
std::time_t StampTime(const std::string& stamp) {
  // The stamp is read as local time. With tm_isdst at -1 mktime works out daylight saving itself;
  // a 0 would put summer stamps an hour off.
  std::tm tm{};
  strptime(stamp.c_str(), "%Y%m%d-%H%M%S", &tm);
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Returns the bytes of a store whose front is intact and whose middle is not. 2000 values of 100
// bytes make over 200,000 bytes, so the 4096 overwritten from one third on lie well past the
// header and inside the file.
std::string RealDatabaseWithDamagedPages(const std::string& path) {
  Prefs::Open(path);
  for (int i = 0; i < 2000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(100, 'x'));
  Prefs::Close();
  std::string bytes = ReadFile(path);
  for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 4096; ++i) bytes[i] = '\x5a';
  return bytes;
}

TEST_F(PrefsTest, UnreadableStoreIsMovedAsideAndAFreshOneUsed) {
  // The lengths are explicit so that the zero byte ending SQLite's 16-byte header text stays in
  // the string.
  const std::vector<std::pair<const char*, std::function<std::string()>>> kinds = {
      {"text garbage", [] { return std::string("this is not a database\n", 23); }},
      {"database header then garbage", [] { return std::string("SQLite format 3\0", 16) + std::string(4096, '\xff'); }},
      {"damaged pages", [this] { return RealDatabaseWithDamagedPages((dir / "scratch.db").string()); }},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    const std::string garbage = make();
    // Comes after make(), which may leave its scratch database here, and also clears the last
    // round's moved files, so the search below finds this round's alone.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    WriteFile(DbPath(), garbage);
    WriteFile(DbPath() + "-wal", "journal bytes");
    Log::ClearRecent();
    const std::time_t before = std::time(nullptr);

    // Opening succeeds although the file was bad, because a fresh store has taken its place.
    EXPECT_TRUE(Prefs::Open(DbPath()));
    Prefs::SetInt("LevelNumber", 4);
    EXPECT_EQ(Prefs::GetInt("LevelNumber"), 4);
    // Reading after a reopen tells a store on disk from one kept in memory.
    Reopen();
    EXPECT_EQ(Prefs::GetInt("LevelNumber"), 4) << "the fresh store keeps writes";
    Prefs::Close();

    // regex_match needs the whole name to fit, so the moved journal, with "-wal" after the stamp,
    // is not taken for the database.
    const std::regex aside(R"(prefs\.db\.corrupt-(\d{8}-\d{6}))");
    std::smatch m;
    std::string asideName;
    for (const auto& n : Names()) {
      if (std::regex_match(n, m, aside)) asideName = n;
    }
    ASSERT_FALSE(asideName.empty()) << "moved-aside file missing";
    // Matched again because `m` was overwritten by later names and pointed into strings that went
    // with the loop.
    std::regex_match(asideName, m, aside);
    const std::time_t stamp = StampTime(m[1].str());
    EXPECT_LE(std::abs(std::difftime(stamp, before)), 5.0) << asideName;
    EXPECT_EQ(ReadFile((dir / asideName).string()), garbage) << "original bytes kept";
    EXPECT_EQ(ReadFile((dir / (asideName + "-wal")).string()), "journal bytes") << "journal moved along";
    EXPECT_NE(Log::Recent().find("moved aside"), std::string::npos);
  }
}

// The stamp counts whole seconds, so both moves can ask for the same name; the second must not
// replace the first.
TEST_F(PrefsTest, TwoBadStoresInOneSecondAreBothKept) {
  for (const char* garbage : {"first garbage", "second garbage"}) {
    WriteFile(DbPath(), garbage);
    Prefs::Open(DbPath());
    Prefs::Close();
  }
  std::vector<std::string> kept;
  for (const auto& n : Names()) {
    if (n.starts_with("prefs.db.corrupt-")) kept.push_back(ReadFile((dir / n).string()));
  }
  // Sorted so the result does not hang on the order of the names.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(PrefsTest, UnusableLocationFallsBackToMemory) {
  // A plain file in the parent's place stops even root, which folder permissions would not.
  WriteFile((dir / "blocker").string(), "a file where a folder should be");
  const std::string path = (dir / "blocker" / "prefs.db").string();
  EXPECT_FALSE(Prefs::Open(path));
  Prefs::SetString("PlayerName", "Ana");
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
  EXPECT_EQ(ReadFile((dir / "blocker").string()), "a file where a folder should be");
  EXPECT_EQ(Names(), (std::vector<std::string>{"blocker"}));
}

TEST_F(PrefsTest, UseFromAnotherThreadIsCaughtInDebugBuilds) {
#ifdef NDEBUG
  // GTEST_SKIP returns from the test, so a release build never reaches the write from the second
  // thread.
  GTEST_SKIP() << "the main-thread guard is an assertion: the sanitizer (debug) build checks it";
#endif
  Prefs::Open(DbPath());
  // The thread starts inside the death statement, so it runs in the child process that is expected
  // to die.
  EXPECT_DEBUG_DEATH(std::thread([] { Prefs::SetInt("a", 1); }).join(), "main-thread");
}

}  // namespace
}  // namespace tarvelo
