// The game's analytics: event names, run events gated by the consent, the dependency check's
// outcome, button triggers, revenue records; and the prize integrations with the timed claim
// screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdRevenue.h"
#include "game/analytics/AnalyticsEventTrigger.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/AnalyticsStartup.h"
#include "game/analytics/AppEvents.h"
#include "game/analytics/AppEventsStartup.h"
#include "game/analytics/IntegrationDailyRewards.h"
#include "game/analytics/IntegrationTimedRewards.h"
#include "game/analytics/TimedPrizeScreen.h"
#include "game/state/GlobalValue.h"
#include "kits/analyticsdk/AnalyticsSink.h"
#include "kits/analyticsdk/AppAnalytics.h"
#include "kits/analyticsdk/EventAnalytics.h"
#include "kits/rewards/DailyRewards.h"
#include "kits/rewards/TimedRewards.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;
// Sixty frames make one second, so the 0.25 s delay of the run events ends at frame 15.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test its own data folder, so preferences and analytics files start empty. The tests
// read back the files the services write there, which makes the written records and their order
// the thing checked.
class GameAnalytics : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so it needs a buffer of our own
    // that can be changed.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-game-analytics-XXXXXX").string();
    // A fatal failure in SetUp keeps the test body from running without a folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Log::ClearRecent();
  }
  // The order matters: the runtime goes while the folder still exists, then the preferences are
  // closed, and the folder is deleted last.
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
  }
  // Frames until the dependency check's answer has been run on the main thread.
  static void FramesUntilChecked() {
    Frames(1);  // the start-up's first frame begins the check
    // The check answers from outside the main thread by queueing work, so this waits in real time
    // for up to 400 x 5 ms = 2 s. Running out of time fails nothing here; the caller's checks show
    // it.
    for (int i = 0; i < 400 && MainThreadQueue::Pending() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Runs the queued answer and gives the components a frame to act on it.
    Frames(2);
  }
  // Reads one service's records in the order written: "events" comes from analytics/events.jsonl
  // and "app" from analytics/app.jsonl.
  std::vector<std::string> Names(const char* service) const {
    std::vector<std::string> names;
    for (const auto& r : ReadSinkRecords((dir / "analytics" / (std::string(service) + ".jsonl")).string())) {
      names.push_back(r["name"]);
    }
    return names;
  }
  // A first screen's analytics: both facades and both start-ups.
  static void FirstScreen() {
    // Consent is left to the caller, before or after this call. Calling it twice in one runtime
    // stands for opening the first screen again.
    GameObject* events = CreateObject("AnalyticsEvents");
    events->AddComponent<AnalyticsEvents>();
    events->AddComponent<AnalyticsStartup>();
    GameObject* app = CreateObject("AppEvents");
    app->AddComponent<AppEvents>();
    app->AddComponent<AppEventsStartup>();
  }
  // Adds the component to an inactive object, so the caller can fill in its fields before
  // activation starts it. The caller has to activate the object.
  template <class T>
  static T* Inactive(const char* name) {
    GameObject* o = CreateObject(name);
    o->SetActive(false);
    return o->AddComponent<T>();
  }

  fs::path dir;
};

TEST_F(GameAnalytics, EveryOperationLogsItsEventName) {
  // Switches collection on directly, so the names can be checked without consent, start-up or
  // dependency check.
  EventAnalytics::SetCollectionEnabled(true);
  AnalyticsEvents* events = CreateObject("A")->AddComponent<AnalyticsEvents>();
  events->LogEvent("menu_mode_career");
  events->LogEvent("garage_buy", "car", "Hatch");
  events->LogLevelStart(3);
  events->LogLevelStartWithModeName(4, "Career");
  events->LogLevelModeSelection("Drift");
  // The string and the integer overloads build different names: "7" gives level_complete_7, while
  // 7 gives level_complete_level_number7.
  events->LogLevelComplete(std::string("7"));
  events->LogLevelComplete(7);
  events->LogLevelCompleteWithModeName(8, "Career");
  events->LogLevelFail(std::string("2"));
  // The fail event follows the same split, and with a mode the name carries both the mode and the
  // number.
  events->LogLevelFail(5, "Career");
  events->LogAdShowing("Interstitial");
  EXPECT_EQ(Names("events"), (std::vector<std::string>{
                                 "menu_mode_career", "garage_buy", "level_start_3",
                                 "level_start_mode_name_Career_level_number_4", "level_start_mode_name_Drift",
                                 "level_complete_7", "level_complete_level_number7",
                                 "level_complete_Career_level_number8", "level_fail_2",
                                 "level_fail_Career_level_number_5", "ShowingAd_Interstitial"}));
}

TEST_F(GameAnalytics, NothingIsCollectedBeforeTheConsentAndEverythingAfterIt) {
  FirstScreen();
  FramesUntilChecked();
  Frames(60);
  ASSERT_TRUE(AnalyticsEvents::Ins);
  // Logged while collection is off. It must neither create the file nor turn up later, once
  // consent is given.
  AnalyticsEvents::Ins->LogLevelStart(0);
  EXPECT_FALSE(fs::exists(dir / "analytics" / "events.jsonl"));
  EXPECT_FALSE(fs::exists(dir / "analytics" / "app.jsonl"));
  EXPECT_FALSE(Prefs::HasKey(AppEvents::kFirstSessionKey)) << "the first launch is still to be told";

  GlobalValue::SetPrivacyPoilcy(1);
  // One frame after the consent is enough; the dependency check is not waited for again.
  Frames(1);
  AnalyticsEvents::Ins->LogLevelStart(1);
  // Only the second call is there, so the event logged before the consent was dropped and not held
  // back.
  EXPECT_EQ(Names("events"), std::vector<std::string>{"level_start_1"});
  EXPECT_TRUE(EventAnalytics::ReportsUncaughtAsFatal());
  // 20 frames are 0.33 s, past the 0.25 s delay of the run events.
  Frames(20);
  EXPECT_EQ(Names("app"), (std::vector<std::string>{"launch_first_time", "session_start"}));
  EXPECT_EQ(Prefs::GetString(AppEvents::kFirstSessionKey), "true");
}

TEST_F(GameAnalytics, RunEventsComeAQuarterSecondInEvenWhileTheGameIsPausedAndOnlyOnceALaunch) {
  struct Run {
    size_t before;  // lines from earlier runs
    std::vector<std::string> want;
  };
  // The first launch writes two lines. The second starts with those two and adds only
  // session_start, because the stored key says that the first launch has been told.
  const Run runs[] = {{0, {"launch_first_time", "session_start"}},
                      {2, {"launch_first_time", "session_start", "session_start"}}};
  GlobalValue::SetPrivacyPoilcy(1);
  for (const Run& run : runs) {
    FirstScreen();
    Frames(1);
    // Stops game time, so the events can only come from a delay counted in real time.
    Time::SetTimeScale(0);
    // With the frame before, this makes 13 frames or 0.217 s. The four that follow reach 17 frames
    // or 0.283 s, so the 0.25 s mark lies between the two checks.
    Frames(12);  // 0.2 s of real time
    EXPECT_EQ(Names("app").size(), run.before) << "not yet at 0.2 s";
    Frames(4);
    EXPECT_EQ(Names("app"), run.want);
    // The next launch: a fresh runtime on the same data folder.
    Runtime::Reset();
    // Closed so that the next pass opens the preferences afresh from the same folder, as a new
    // launch does.
    Prefs::Close();
  }
}

TEST_F(GameAnalytics, AFirstScreenOpenedAgainKeepsOneFacadeAndOneRunStart) {
  GlobalValue::SetPrivacyPoilcy(1);
  FirstScreen();
  Frames(30);
  AppEvents* first = AppEvents::Instance.Get();
  // The second screen gets the same set of objects. Its facade takes over, while the run events
  // already written must not be repeated.
  FirstScreen();
  Frames(30);
  EXPECT_NE(AppEvents::Instance.Get(), first);
  EXPECT_EQ(FindObjectsOfType<AppEvents>(true).size(), 1u);
  EXPECT_EQ(FindObjectsOfType<AnalyticsEvents>(true).size(), 1u);
  // The end of the session is written on quitting, and once only, although two facades have
  // existed.
  Application::Quit();
  EXPECT_EQ(Names("app"), (std::vector<std::string>{"launch_first_time", "session_start", "session_end"}));
}

TEST_F(GameAnalytics, AFailedCheckLogsAnErrorAndLeavesCollectionOff) {
  AnalyticsSettings settings;
  // Has to be configured before the first screen exists, since its first frame begins the check.
  settings.checkStatus = CheckOverride::Unavailable;
  EventAnalytics::Configure(settings);
  GlobalValue::SetPrivacyPoilcy(1);
  FirstScreen();
  FramesUntilChecked();
  // Consent alone is not enough: without a passed check, collection and the fatal reports both
  // stay off.
  EXPECT_FALSE(EventAnalytics::CollectionEnabled());
  EXPECT_FALSE(EventAnalytics::ReportsUncaughtAsFatal());
  EXPECT_NE(Log::Recent().find("error: analytics: the event service's dependency check failed (Unavailable)"),
            std::string::npos)
      << Log::Recent();
  // Half a second, so the run events of the other service have had time to be written.
  Frames(30);
  EXPECT_TRUE(Names("events").empty());
  EXPECT_EQ(Names("app").size(), 2u) << "the second service does not hang on the first's check";
}

TEST_F(GameAnalytics, ATriggerShownTwiceLogsOneEventAClick) {
  EventAnalytics::SetCollectionEnabled(true);
  CreateObject("A")->AddComponent<AnalyticsEvents>();
  // Without the sweep the trigger adds its own listener next to the others. With it, enabling
  // first clears the button's listeners.
  for (bool sweep : {false, true}) {
    SCOPED_TRACE(sweep ? "onButtonClick" : "own listener");
    GameObject* o = CreateObject("Btn");
    o->SetActive(false);
    auto* button = o->AddComponent<Button>();
    auto* trigger = o->AddComponent<AnalyticsEventTrigger>();
    trigger->eventName = sweep ? "swept" : "own";
    trigger->onButtonClick = sweep;
    int others = 0;
    o->SetActive(true);
    // Added after the first activation, so only the second one can sweep it away.
    button->onClick.AddListener([&] { ++others; });
    o->SetActive(false);
    o->SetActive(true);
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(others, sweep ? 0 : 1) << "the sweep takes other components' listeners too";
    // With the sweep only the trigger's listener is left; without it there are the trigger's and
    // the one added here. Neither way does the second activation add another.
    EXPECT_EQ(button->onClick.ListenerCount(), sweep ? 1u : 2u);
    // Removes the button before the next pass creates one of the same name.
    DestroyImmediate(o);
  }
  EXPECT_EQ(Names("events"), (std::vector<std::string>{"own", "swept"}));
}

TEST_F(GameAnalytics, RevenueReportsTrackTheAdAndLogTheirLines) {
  // Started directly, because this test has no start-up component to do it.
  AppAnalytics::Initialise();
  AppEvents* app = CreateObject("App")->AddComponent<AppEvents>();
  struct Case {
    int64_t micros;
    double revenue;
  };
  // The amount in millionths is divided by a million and rounded to float precision, so 123456789
  // gives 123.45679473876953 and not 123.456789.
  for (const Case& c : {Case{1500000, 1.5}, Case{0, 0}, Case{250, 0.00025f}, Case{123456789, 123.45679473876953}}) {
    EXPECT_DOUBLE_EQ(AppEvents::DirectRevenue(c.micros), c.revenue) << c.micros;
  }
  // As the adapters report them.
  AdRevenueReport direct;
  direct.source = AdRevenueReport::Source::Direct;
  direct.adUnit = "mrec-1";
  direct.format = "MREC";
  direct.valueMicros = 1500000;
  direct.currency = "USD";
  // Goes through the shared event, which the facade listens to, and not through a call on the
  // facade.
  AdRevenue::Report(direct);
  AdRevenueReport mediation;
  mediation.adUnit = "unit-9";
  mediation.format = "INTERSTITIAL";
  mediation.networkName = "LocalNet";
  mediation.placement = "inter-1";
  mediation.revenue = 0.02;
  AdRevenue::Report(mediation);
  mediation.format = "REWARDED";
  // Called directly with the kind given. The changed format above matters only for the report made
  // after the facade is gone.
  app->RevenueReport_Mediation({"unit-3", "LocalNet", "video-1", 0.5}, AdEventKind::Reward);
  // A facade gone hears no more.
  DestroyImmediate(&app->gameObject());
  AdRevenue::Report(mediation);
  const auto records = ReadSinkRecords((dir / "analytics" / "app.jsonl").string());
  // Three records from four reports: the last came after the facade was destroyed. Stopping here
  // also keeps the indexing below within range.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]["kind"], "reward");
  EXPECT_EQ(records[2]["unit"], "video-1");
  // A direct report is filed as a banner even for the MREC format, with the format as provider and
  // the ad unit as unit.
  EXPECT_EQ(records[0]["kind"], "banner");
  EXPECT_EQ(records[0]["provider"], "MREC");
  EXPECT_EQ(records[0]["unit"], "mrec-1");
  EXPECT_DOUBLE_EQ(records[0]["revenue"].get<double>(), 1.5);
  EXPECT_EQ(records[1]["kind"], "interstitial");
  EXPECT_EQ(records[1]["provider"], "LocalNet");
  // For mediation the unit is the placement "inter-1", not the ad unit "unit-9", and the provider
  // is the network name.
  EXPECT_EQ(records[1]["unit"], "inter-1");
  const std::string& log = Log::Recent();
  EXPECT_NE(log.find("[LocalDirectSdk]===>adtype       Banner===>AdUnit       mrec-1===> AdFormate   MREC===> AdRevenue   1.5"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[LocalMediationSdk]===>adtype            Interstitial===>AdProvider        LocalNet"
                     "===>AdPlacement       inter-1===>AdRevenue         0.02"),
            std::string::npos)
      << log;
}

// ---- prizes ----

class Prizes : public GameAnalytics {
 protected:
  void SetUp() override {
    // Comes first, because it sets the data folder in which the prizes and coins are kept.
    GameAnalytics::SetUp();
    WallClock::FixZone(0);
    // With the clock held, time passes only through Shift, so whether a prize is due does not
    // depend on how fast the test runs.
    WallClock::Hold(true);
    daily = Inactive<DailyRewards>("Daily");
    daily->rewards = {{"coins", 100, "Pictures/Coin"}, {"coins", 150, "Pictures/Coin"}};
    daily->gameObject().SetActive(true);
    timed = Inactive<TimedRewards>("Timed");
    // Each prize falls due after 600 s. The three cover coins, golden keys and a prize that
    // credits nothing.
    timed->rewards = {TimedPrize{{"coins", 100, "Pictures/Coin"}, 600}, TimedPrize{{"golden keys", 3, "Pictures/Key"}, 600},
                      TimedPrize{{"nothing", 0, ""}, 600}};
    timed->gameObject().SetActive(true);
    dailyCredit = CreateObject("DailyCredit")->AddComponent<IntegrationDailyRewards>();
    timedCredit = CreateObject("TimedCredit")->AddComponent<IntegrationTimedRewards>();
    GameObject* panel = CreateObject("Result");
    // Starts closed, so an open panel means that a claim was accepted.
    panel->SetActive(false);
    screen = CreateObject("Screen")->AddComponent<TimedPrizeScreen>();
    screen->resultPanel = panel;
    screen->resultImage = CreateObject("Picture", &panel->transform())->AddComponent<Image>();
    screen->resultText = CreateObject("Says", &panel->transform())->AddComponent<Text>();
    Frames(1);
  }
  DailyRewards* daily = nullptr;
  TimedRewards* timed = nullptr;
  IntegrationDailyRewards* dailyCredit = nullptr;
  IntegrationTimedRewards* timedCredit = nullptr;
  TimedPrizeScreen* screen = nullptr;
};

TEST_F(Prizes, DailyPrizesReachCoinsAndTheTotalOnlyWhileTheIntegrationIsActive) {
  ASSERT_TRUE(daily->ClaimPrize());
  // A day later the second prize is due: 100 + 150 = 250.
  WallClock::Shift(24 * 3600);
  ASSERT_TRUE(daily->ClaimPrize());
  EXPECT_EQ(Prefs::GetInt("Coins"), 250);
  EXPECT_EQ(Prefs::GetInt("MY_REWARD_KEY"), 250);
  EXPECT_NE(Log::Recent().find("my claimed reward  :150"), std::string::npos);
  dailyCredit->gameObject().SetActive(false);
  WallClock::Shift(24 * 3600);
  // The claim itself is still accepted, but nobody is listening to credit it, so both totals stay
  // at 250.
  ASSERT_TRUE(daily->ClaimPrize());
  EXPECT_EQ(Prefs::GetInt("Coins"), 250);
  EXPECT_EQ(Prefs::GetInt("MY_REWARD_KEY"), 250);
}

TEST_F(Prizes, TheTimedScreenCreditsAndTellsOnlyAnAcceptedClaim) {
  struct Case {
    int index;
    const char* says;
    // Running totals after the claim, not amounts added by it.
    int currency, keys, coins;
  };
  // One shift makes all three prizes due together, since they wait 600 s each.
  WallClock::Shift(600);
  const Case cases[] = {
      {0, "You got 100 coins!", 100, 0, 100},
      {0, "", 100, 0, 100},  // pressed again at once: not due
      {1, "You got 3 golden keys!", 100, 3, 103},
      {2, "You got nothing!", 100, 3, 103},
      {7, "", 100, 3, 103},  // no such prize
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Emptied and closed before each claim, so a refused one cannot pass on what the claim before
    // left behind.
    screen->resultText->SetText("");
    screen->resultPanel->SetActive(false);
    screen->ClaimTimedReward(c.index);
    EXPECT_EQ(screen->resultText->text, c.says);
    EXPECT_EQ(screen->resultPanel->activeSelf(), *c.says != '\0');
    EXPECT_EQ(GlobalValue::TotalCoins(), c.currency);
    EXPECT_EQ(GlobalValue::TotalGems(), c.keys);
    // The integration adds the amount whatever the unit is: 100 coins and then 3 keys give 103,
    // while the screen itself books the keys as gems.
    EXPECT_EQ(Prefs::GetInt("Coins"), c.coins) << "the integration credits \"Coins\" as well";
    EXPECT_EQ(Prefs::GetInt("MY_REWARD_KEY"), c.coins);
    if (c.index == 1) {
      EXPECT_EQ(screen->resultImage->sprite, "Pictures/Key");
    }
  }
  EXPECT_NE(Log::Recent().find("currency after reward  :103"), std::string::npos);
}

TEST_F(Prizes, TheTimedScreenStillCreditsWithItsIntegrationInactive) {
  // The screen credits on its own, so the 3 keys still arrive. Only the additional coins and the
  // running total depend on the integration.
  timedCredit->gameObject().SetActive(false);
  WallClock::Shift(600);
  screen->ClaimTimedReward(1);
  EXPECT_EQ(GlobalValue::TotalGems(), 3);
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
  EXPECT_FALSE(Prefs::HasKey("MY_REWARD_KEY"));
}

}  // namespace
}  // namespace tarvelo
