/*
 * Exercises the values kept for the player between runs, each from two sides: through GlobalValue
 * or PlayerData, and through raw Prefs calls on the key behind it. GlobalValue's getters read the
 * store afresh on each call, while PlayerData keeps a static cache beside the "Coins" key, so its
 * cases set or check both. The fixture gives each case its own empty store. Cases that read the
 * balance without setting the cache first count on it being zero when they begin.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/state/GlobalValue.h"
#include "game/state/PlayerData.h"
#include "game/state/StoredKeys.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// A fresh install: an empty data folder of its own for each case.
class StoredValuesTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X's in the buffer it is given, so the pattern has to be a writable
  // string, and it holds the real folder path only after the call.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-state-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
  }
  // The store is closed while its folder still exists and is still the data folder; only then is
  // the folder deleted.
  void TearDown() override {
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(StoredValuesTest, FreshInstallDefaults) {
  EXPECT_EQ(GlobalValue::TotalCoins(), 0);
  // With no "Coins" key this returns the cache, so the zero here depends on PlayerData::currency
  // being zero as well as on the empty store.
  EXPECT_EQ(PlayerData::GetCurrency(), 0);
  EXPECT_EQ(GlobalValue::TotalGems(), 0);
  EXPECT_EQ(GlobalValue::SelectedVehicle(), 0);
  EXPECT_EQ(GlobalValue::LevelNo(), 0);
  EXPECT_EQ(GlobalValue::PlayerAvatar(), 0);
  EXPECT_EQ(GlobalValue::PlayerName(), "Driver");
  EXPECT_EQ(GlobalValue::TaxiLevel(), 0);
  EXPECT_EQ(GlobalValue::ParkingLevel(), 0);
  EXPECT_EQ(GlobalValue::StuntLevel(), 0);
  EXPECT_EQ(GlobalValue::ModeSelected(), 0);
  EXPECT_EQ(GlobalValue::GlobalVolume(), 1.0f);
  EXPECT_EQ(GlobalValue::GlobalMusicVolume(), 1.0f);
  EXPECT_EQ(GlobalValue::GlobalSoundVolume(), 1.0f);
  EXPECT_EQ(GlobalValue::PrivacyPoilcy(), 0);
  EXPECT_EQ(Prefs::GetInt(StoredKeys::kSelectedControls, StoredKeys::kSelectedControlsDefault), 0);
  EXPECT_EQ(Prefs::GetString(StoredKeys::kMode, StoredKeys::kModeDefault), "5_MainScene");
  EXPECT_EQ(Prefs::GetInt(StoredKeys::kTotalDamage, StoredKeys::kTotalDamageDefault), 100);
  // The default age is a random draw, so it is read once into a local; two separate calls could
  // test two different ages against the two bounds.
  const int age = GlobalValue::PlayerAge();
  EXPECT_GE(age, 18);
  EXPECT_LE(age, 27);
  EXPECT_FALSE(Prefs::HasKey("currency") || Prefs::HasKey("Coins") || Prefs::HasKey("PlayerAge"))
      << "reading defaults writes nothing";
}

// Every property writes its own key with its own kind: the keys other builds already wrote on
// players' devices, typos included.
TEST_F(StoredValuesTest, EachPropertyUsesItsKeyAndKind) {
  struct IntCase {
    const char* key;
    std::function<void(int)> set;
    std::function<int()> get;
  };
  const std::vector<IntCase> ints = {
      {"currency", GlobalValue::SetTotalCoins, GlobalValue::TotalCoins},
      {"TotalPickUps", GlobalValue::SetTotalGems, GlobalValue::TotalGems},
      {"SelectedCar", GlobalValue::SetSelectedVehicle, GlobalValue::SelectedVehicle},
      {"LevelNumber", GlobalValue::SetLevelNo, GlobalValue::LevelNo},
      {"PlayerAvatar", GlobalValue::SetPlayerAvatar, GlobalValue::PlayerAvatar},
      {"PlayerAge", GlobalValue::SetPlayerAge, GlobalValue::PlayerAge},
      {"TaxiLevel", GlobalValue::SetTaxiLevel, GlobalValue::TaxiLevel},
      {"ParkingLevel", GlobalValue::SetParkingLevel, GlobalValue::ParkingLevel},
      {"StuntLevel", GlobalValue::SetStuntLevel, GlobalValue::StuntLevel},
      {"SelectedMode", GlobalValue::SetModeSelected, GlobalValue::ModeSelected},
      {"PrivacyPoilcy", GlobalValue::SetPrivacyPoilcy, GlobalValue::PrivacyPoilcy},
  };
  // Each row gets a number of its own, 1001 for "currency" up to 1011 for "PrivacyPoilcy", so a
  // value left by an earlier row cannot pass.
  int value = 1000;
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    c.set(++value);
    EXPECT_EQ(Prefs::GetInt(c.key, -1), value);
    // The negated value goes in behind the setter's back: after 1001 is set, -1001 is stored
    // directly, and a getter that remembered the set value would fail.
    Prefs::SetInt(c.key, -value);
    EXPECT_EQ(c.get(), -value) << "each get reads the store";
  }

  struct FloatCase {
    const char* key;
    std::function<void(float)> set;
    std::function<float()> get;
  };
  const std::vector<FloatCase> floats = {
      {"GlobalVolume", GlobalValue::SetGlobalVolume, GlobalValue::GlobalVolume},
      {"GlobalMusicVolume", GlobalValue::SetGlobalMusicVolume, GlobalValue::GlobalMusicVolume},
      {"GlobalSoundVolume", GlobalValue::SetGlobalSoundVolume, GlobalValue::GlobalSoundVolume},
  };
  // The levels 0.25, 0.5 and 0.75, like the 1.5 below, are exact in binary, which is why plain
  // equality works on these floats.
  float level = 0.0f;
  for (const auto& c : floats) {
    SCOPED_TRACE(c.key);
    level += 0.25f;
    c.set(level);
    EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), level);
    Prefs::SetFloat(c.key, 1.5f);
    EXPECT_EQ(c.get(), 1.5f) << "no clamping";
  }

  GlobalValue::SetPlayerName("Mara");
  EXPECT_EQ(Prefs::GetString("PlayerName"), "Mara");
  Prefs::SetString("PlayerName", "");
  EXPECT_EQ(GlobalValue::PlayerName(), "") << "a stored empty name is a name";
}

TEST_F(StoredValuesTest, UnsavedAgeIsDrawnAnewOnEachReadWithoutWriting) {
  // A fixed seed makes the 400 draws the same on every run, so finding all ten ages does not
  // depend on luck.
  Random::Seed(12345);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int age = GlobalValue::PlayerAge();
    ASSERT_GE(age, 18);
    ASSERT_LE(age, 27);
    seen.insert(age);
  }
  EXPECT_EQ(seen.size(), 10u) << "every age from 18 to 27 turns up";
  EXPECT_FALSE(Prefs::HasKey("PlayerAge"));

  // 40 lies outside the drawn range of 18 to 27, so no random draw could be mistaken for the
  // stored age.
  GlobalValue::SetPlayerAge(40);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(GlobalValue::PlayerAge(), 40);
}

// The amount is added to the stored balance if there is one, else to the cache, and the sum goes
// to both. In the third row 10 + 50 gives 60, where the cache of 70 would have given 120.
TEST_F(StoredValuesTest, AddCurrencyStartsFromTheStoreOrTheCache) {
  struct Case {
    const char* name;
    int cache;
    bool stored;
    int storedValue;
    int amount;
    int expected;
  };
  const std::vector<Case> cases = {
      {"key absent, cache 0", 0, false, 0, 50, 50},
      {"key absent, cache 70", 70, false, 0, 50, 120},
      {"stored value wins over the cache", 70, true, 10, 50, 60},
      {"negative amount has no floor", 0, true, 20, -100, -80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears "Coins" written by the row before; otherwise the rows meant to have no key would
    // start from the previous result.
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetInt("Coins", c.storedValue);
    PlayerData::currency = c.cache;
    PlayerData::AddCurrency(c.amount);
    EXPECT_EQ(Prefs::GetInt("Coins", -999), c.expected);
    EXPECT_EQ(PlayerData::currency, c.expected);
  }
}

// Only the sign of the cache is tested, not whether it covers the amount: 5 less 10 goes to -5,
// while 0 and -3 stay as they are. The emptied store makes the key's presence proof of a write.
TEST_F(StoredValuesTest, DeductCurrencyOnlyLowersAPositiveCacheButAlwaysWrites) {
  struct Case {
    int cache;
    int expected;
  };
  for (const Case c : {Case{0, 0}, Case{5, -5}, Case{-3, -3}, Case{500, 490}}) {
    SCOPED_TRACE(c.cache);
    Prefs::DeleteAll();
    PlayerData::currency = c.cache;
    PlayerData::DeductCurrency(10);
    EXPECT_EQ(PlayerData::currency, c.expected);
    ASSERT_TRUE(Prefs::HasKey("Coins")) << "written back either way";
    EXPECT_EQ(Prefs::GetInt("Coins"), c.expected);
  }
}

// A read copies the stored balance into the cache, here 7 over 33. The other direction is not
// automatic: assigning 90 to the cache reaches the store only through SaveCurrency.
TEST_F(StoredValuesTest, GetCurrencyRefreshesTheCacheAndAbsentKeyKeepsIt) {
  PlayerData::currency = 33;
  EXPECT_EQ(PlayerData::GetCurrency(), 33) << "absent key reads as the cache";
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  Prefs::SetInt("Coins", 7);
  EXPECT_EQ(PlayerData::GetCurrency(), 7);
  EXPECT_EQ(PlayerData::currency, 7);
  PlayerData::currency = 90;
  PlayerData::SaveCurrency();
  EXPECT_EQ(Prefs::GetInt("Coins"), 90);
}

// GlobalValue's coins live under "currency" and PlayerData's under "Coins". The second balance
// goes 0 + 250 - 40 = 210 while the first goes from 300 to 5.
TEST_F(StoredValuesTest, TheTwoBalancesNeverMix) {
  GlobalValue::SetTotalCoins(300);
  PlayerData::GetCurrency();
  PlayerData::AddCurrency(250);
  PlayerData::DeductCurrency(40);
  EXPECT_EQ(GlobalValue::TotalCoins(), 300) << "crediting Coins leaves currency alone";
  GlobalValue::SetTotalCoins(5);
  EXPECT_EQ(PlayerData::GetCurrency(), 210) << "spending currency leaves Coins alone";
}

// AddCurrency has already written 80 to the store, so the reset loses only the cached copy and the
// next GetCurrency brings it back.
TEST_F(StoredValuesTest, CacheStartsAtZeroAfterRuntimeReset) {
  PlayerData::AddCurrency(80);
  Runtime::Reset();
  EXPECT_EQ(PlayerData::currency, 0);
  EXPECT_EQ(PlayerData::GetCurrency(), 80) << "the balance itself stays stored";
}

}  // namespace
}  // namespace tarvelo
