// The settings store on a disk that fails: full, read-only, or failing every write. The faults
// are injected beneath SQLite (StorageFaults), so these cases run anywhere; the same cases on
// a real small file system are in tests/e2e/store-tmpfs.sh where mounting is allowed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/Notice.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StorageFaults.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/DesktopOnly.h"

namespace tarvelo {
namespace {

using Fault = StorageFaults::Kind;

struct FaultCase {
  const char* name;
  Fault fault;
  const char* why;  // what the notice says
};

const FaultCase kFaults[] = {
    {"full disk", Fault::Full, "the disk is full"},
    {"read-only folder", Fault::ReadOnly, "the data folder is read-only"},
    {"failing writes", Fault::WriteError, "the disk reports errors"},
};

class PrefsFaultTest : public PrefsTest {
 protected:
  void Empty() const {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }

  // A store as a player leaves it; with `killed`, the last writes are only in the journal
  // because the game was killed right after them.
  void StoreValues(bool killed) const {
    Prefs::Open(DbPath());
    Prefs::SetInt("currency", 1500);
    Prefs::SetString("Mode", "Main Scene");
    Prefs::SetFloat("GlobalVolume", 0.25f);
    Prefs::Close();
    if (!killed) return;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Prefs::Open(DbPath());
      Prefs::SetInt("currency", 1600);
      Prefs::SetInt("LevelNumber", 7);
      kill(getpid(), SIGKILL);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(WalSize(), 0u) << "the killed run's writes are in the journal";
  }

  static int NoticesWith(const std::string& text) {
    int n = 0;
    for (const Notice& notice : Notices::History()) n += notice.text.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  static int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
  }

  bool AnythingMovedAside() const {
    for (const auto& n : Names()) {
      if (n.find(".corrupt-") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(PrefsFaultTest, AFaultAtStartShowsEveryValueKeepsWritesAndSavesThemOnceItIsGone) {
  TARVELO_DESKTOP_ONLY("kills a child process");
  for (const FaultCase& f : kFaults) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (killed ? ", after a kill" : ", after a clean quit"));
      Empty();
      StoreValues(killed);
      Notices::Clear();
      Log::ClearRecent();

      StorageFaults::Set(f.fault);
      Prefs::Open(DbPath());
      EXPECT_EQ(Prefs::GetInt("currency"), killed ? 1600 : 1500);
      EXPECT_EQ(Prefs::GetString("Mode"), "Main Scene");
      EXPECT_EQ(Prefs::GetFloat("GlobalVolume"), 0.25f);
      EXPECT_EQ(Prefs::GetInt("LevelNumber", -1), killed ? 7 : -1);

      Prefs::SetInt("currency", 1700);
      Prefs::SetString("PlayerName", "Ana");
      Prefs::DeleteKey("Mode");
      Runtime::ApplicationPause(true);  // tries again, still in vain
      Runtime::ApplicationPause(false);
      EXPECT_EQ(Prefs::GetInt("currency"), 1700) << "kept for the run";
      EXPECT_FALSE(Prefs::HasKey("Mode"));
      EXPECT_FALSE(Prefs::CanSave());
      EXPECT_EQ(Prefs::UnsavedKeys(), (std::vector<std::string>{"Mode", "PlayerName", "currency"}));
      EXPECT_EQ(NoticesWith("Cannot save settings: " + std::string(f.why)), 1) << "told once";
      EXPECT_EQ(Count(Log::Recent(), "cannot save settings"), 1) << Log::Recent();
      EXPECT_FALSE(AnythingMovedAside()) << "a healthy file is never moved aside";

      StorageFaults::Set(Fault::None);
      Prefs::SetInt("Coins", 5);  // the next write saves what was kept
      EXPECT_TRUE(Prefs::CanSave());
      EXPECT_EQ(NoticesWith("Settings are saved again."), 1);

      Prefs::Close();
      ASSERT_TRUE(Prefs::Open(DbPath()));
      EXPECT_EQ(Prefs::GetInt("currency"), 1700);
      EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
      EXPECT_FALSE(Prefs::HasKey("Mode"));
      EXPECT_EQ(Prefs::GetInt("Coins"), 5);
      EXPECT_EQ(Prefs::GetFloat("GlobalVolume"), 0.25f);
      EXPECT_EQ(Prefs::GetInt("LevelNumber", -1), killed ? 7 : -1);
      Prefs::Close();
    }
  }
}

TEST_F(PrefsFaultTest, WritesThatFailDuringPlayAreRetriedAtPauseAndQuit) {
  const std::vector<std::pair<const char*, std::function<void()>>> retries = {
      {"pause", [] { Runtime::ApplicationPause(true); }},
      {"quit", [] { Runtime::ApplicationQuit(); }},
      {"Save", [] { Prefs::Save(); }},
  };
  for (const FaultCase& f : kFaults) {
    for (const auto& [when, retry] : retries) {
      SCOPED_TRACE(std::string(f.name) + ", saved at " + when);
      Empty();
      Notices::Clear();
      ASSERT_TRUE(Prefs::Open(DbPath()));
      Prefs::SetInt("currency", 100);
      StorageFaults::Set(f.fault);
      Prefs::SetInt("currency", 200);
      Prefs::SetString("Mode", "Career Mode");
      Prefs::SetFloat("GlobalVolume", 0.5f);
      EXPECT_EQ(Prefs::GetInt("currency"), 200);
      EXPECT_EQ(Prefs::UnsavedKeys(), (std::vector<std::string>{"GlobalVolume", "Mode", "currency"}));
      EXPECT_EQ(NoticesWith("Cannot save settings: " + std::string(f.why)), 1);
      Prefs::Save();
      EXPECT_FALSE(Prefs::CanSave());

      StorageFaults::Set(Fault::None);
      retry();
      EXPECT_TRUE(Prefs::CanSave());
      // A kill now loses nothing: what was kept is in the file.
      const std::string copyDir = (dir / "copy").string();
      fs::create_directory(copyDir);
      for (const char* suffix : {"", "-wal"}) {
        if (fs::exists(DbPath() + suffix)) fs::copy_file(DbPath() + suffix, copyDir + "/prefs.db" + suffix);
      }
      Prefs::Close();
      ASSERT_TRUE(Prefs::Open(copyDir + "/prefs.db"));
      EXPECT_EQ(Prefs::GetInt("currency"), 200);
      EXPECT_EQ(Prefs::GetString("Mode"), "Career Mode");
      EXPECT_EQ(Prefs::GetFloat("GlobalVolume"), 0.5f);
      Prefs::Close();
    }
  }
}

// A disk that fills up write by write: every value is either in the file or kept and written
// once room comes back.
TEST_F(PrefsFaultTest, ANearlyFullDiskLosesNoWrite) {
  ASSERT_TRUE(Prefs::Open(DbPath()));
  Prefs::SetInt("before", 1);
  StorageFaults::SetFreeBytes(48 * 1024);
  const std::string text(300, 'x');
  int failedAt = -1;
  for (int i = 0; i < 400; ++i) {
    Prefs::SetString("key" + std::to_string(i), text + std::to_string(i));
    if (failedAt < 0 && !Prefs::CanSave()) failedAt = i;
  }
  ASSERT_GT(failedAt, 0) << "the disk should have filled up";
  EXPECT_EQ(NoticesWith("the disk is full"), 1);
  StorageFaults::Set(Fault::None);
  Prefs::Save();
  EXPECT_TRUE(Prefs::CanSave());
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(DbPath()));
  for (int i = 0; i < 400; ++i) EXPECT_EQ(Prefs::GetString("key" + std::to_string(i)), text + std::to_string(i)) << i;
  EXPECT_EQ(Prefs::GetInt("before"), 1);
}

// The journal is folded into the file often enough that writes never need much free space.
TEST_F(PrefsFaultTest, TheJournalStaysSmall) {
  ASSERT_TRUE(Prefs::Open(DbPath()));
  uintmax_t largest = 0;
  for (int i = 0; i < 3000; ++i) {
    Prefs::SetInt("key" + std::to_string(i % 40), i);
    largest = std::max(largest, WalSize());
  }
  EXPECT_LE(largest, 160u * 1024) << "journal grew to " << largest << " bytes";
}

// When a start cannot read the stored values at all, the run's changes are made without them:
// they must not replace the file's values later.
TEST_F(PrefsFaultTest, ValuesThatCouldNotBeReadAreNeverWrittenOver) {
  TARVELO_DESKTOP_ONLY("kills a child process");
  StoreValues(true);
  fs::remove(DbPath() + "-shm");  // without its index the journal cannot be read in place
  StorageFaults::Set(Fault::ReadOnly);
  EXPECT_FALSE(Prefs::Open(DbPath()));
  EXPECT_FALSE(Prefs::HasKey("currency"));
  Prefs::SetInt("currency", 5);
  EXPECT_EQ(NoticesWith("Changes made now will be lost"), 1);

  StorageFaults::Set(Fault::None);
  Prefs::SetInt("Coins", 9);
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(DbPath()));
  EXPECT_EQ(Prefs::GetInt("currency"), 1600);
  EXPECT_EQ(Prefs::GetInt("LevelNumber"), 7);
  EXPECT_FALSE(Prefs::HasKey("Coins"));
}

// A damaged store that cannot be moved aside stays exactly as it is, with one clear message.
TEST_F(PrefsFaultTest, ADamagedStoreInAReadOnlyFolderIsLeftAlone) {
  WriteFile(DbPath(), "this is not a database\n");
  StorageFaults::Set(Fault::ReadOnly);
  EXPECT_FALSE(Prefs::Open(DbPath()));
  Prefs::SetInt("currency", 5);
  EXPECT_EQ(Prefs::GetInt("currency"), 5);
  const std::string log = Log::Recent();
  EXPECT_EQ(log.find("moved aside"), std::string::npos) << log;
  EXPECT_EQ(log.find("starting fresh"), std::string::npos) << log;
  EXPECT_EQ(NoticesWith("Cannot save settings: the data folder is read-only"), 1);
  StorageFaults::Set(Fault::None);
  Prefs::SetInt("Coins", 1);
  Prefs::Close();
  EXPECT_EQ(ReadFile(DbPath()), "this is not a database\n");
  EXPECT_FALSE(AnythingMovedAside());
}

// A batch is one write: a kill inside it leaves none of its keys, a kill after it all of them,
// and on a disk with only a little room it is in the file wholly or not at all.
TEST_F(PrefsFaultTest, ABatchIsSavedWhollyOrNotAtAll) {
  TARVELO_DESKTOP_ONLY("kills a child process");
  for (const bool killInside : {true, false}) {
    SCOPED_TRACE(killInside ? "killed inside the batch" : "killed after it");
    Empty();
    StoreValues(false);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Prefs::Open(DbPath());
      {
        Prefs::Batch purchase;
        Prefs::SetInt("currency", 1);
        {
          Prefs::Batch look;  // nested: saved with the outer one
          Prefs::SetInt("Coupe", 1);
        }
        if (Prefs::GetInt("currency") != 1 || !Prefs::InBatch()) _exit(4);
        if (killInside) kill(getpid(), SIGKILL);
      }
      kill(getpid(), SIGKILL);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    ASSERT_TRUE(Prefs::Open(DbPath()));
    EXPECT_EQ(Prefs::GetInt("currency"), killInside ? 1500 : 1);
    EXPECT_EQ(Prefs::GetInt("Coupe"), killInside ? 0 : 1);
    EXPECT_EQ(Prefs::HasKey("Coupe"), !killInside);
    Prefs::Close();
  }

  const std::string text(700, 'p');
  int whole = 0;
  int absent = 0;
  for (int64_t room = 0; room <= 12 * 1024; room += 256) {
    SCOPED_TRACE("room " + std::to_string(room));
    Empty();
    StoreValues(false);
    ASSERT_TRUE(Prefs::Open(DbPath()));
    StorageFaults::SetFreeBytes(room);
    {
      Prefs::Batch purchase;
      Prefs::SetInt("currency", 1);
      for (int i = 0; i < 6; ++i) Prefs::SetString("Part" + std::to_string(i), text);
    }
    Prefs::Close();  // the room never came back: what is not in the file is gone
    StorageFaults::Set(Fault::None);
    ASSERT_TRUE(Prefs::Open(DbPath()));
    int present = 0;
    for (int i = 0; i < 6; ++i) present += Prefs::GetString("Part" + std::to_string(i)) == text ? 1 : 0;
    const bool paid = Prefs::GetInt("currency") == 1;
    EXPECT_TRUE((paid && present == 6) || (!paid && present == 0 && Prefs::GetInt("currency") == 1500))
        << "paid " << paid << ", parts " << present;
    (paid ? whole : absent) += 1;
    Prefs::Close();
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(absent, 0);
}

}  // namespace
}  // namespace tarvelo
