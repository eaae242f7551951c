#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"
#include "kits/adsdk/AdStage.h"
#include "kits/adsdk/LocalMediationSdk.h"
#include "tests/kits/adsdk/AdSdkFixture.h"

namespace tarvelo {
namespace {

using Kind = MediationSdk::AdKind;

// Every callback of every kind, as "event unit [detail]".
struct Recorder {
  // Lifetime token handed over with each subscription. The callbacks capture `this`, so they may
  // run only while the recorder lives; once the token is gone, the SDK drops them.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  std::vector<std::string> events;

  // Subscribes the same set of callbacks for each kind, so an event that arrives under an
  // unexpected unit or kind still lands in the list and breaks an exact comparison. The recorder
  // must stay where it is afterwards, since the callbacks point to it.
  void Listen(LocalMediationSdk& sdk) {
    for (Kind kind : {Kind::Banner, Kind::MRec, Kind::Interstitial, Kind::Rewarded, Kind::RewardedInterstitial}) {
      MediationSdk::Callbacks c;
      c.loaded = [this](const std::string& u, const MediationSdk::AdInfo&) { events.push_back("loaded " + u); };
      c.loadFailed = [this](const std::string& u, const MediationSdk::ErrorInfo& e) {
        events.push_back("loadFailed " + u + " " + e.code);
      };
      c.displayFailed = [this](const std::string& u, const MediationSdk::ErrorInfo& e, const MediationSdk::AdInfo&) {
        events.push_back("displayFailed " + u + " " + e.code);
      };
      c.displayed = [this](const std::string& u, const MediationSdk::AdInfo&) { events.push_back("displayed " + u); };
      c.clicked = [this](const std::string& u, const MediationSdk::AdInfo&) { events.push_back("clicked " + u); };
      c.hidden = [this](const std::string& u, const MediationSdk::AdInfo&) { events.push_back("hidden " + u); };
      c.receivedReward = [this](const std::string& u, const MediationSdk::Reward&, const MediationSdk::AdInfo&) {
        events.push_back("reward " + u);
      };
      c.revenuePaid = [this](const std::string& u, const MediationSdk::AdInfo& info) {
        // to_string writes six decimals, so 0.002 becomes "0.002000" and its first five characters
        // give "0.002".
        events.push_back("revenue " + u + " " + std::to_string(info.revenue).substr(0, 5));
      };
      sdk.Subscribe(kind, c, alive);
    }
  }
  bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

class MediationStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk.UseSettings(TestSettings());
    rec.Listen(sdk);
  }
  // The key has to be set before initialising. One that differs from the settings' "key" leaves
  // the SDK uninitialised, and later loads fail with that reason.
  void Start(const std::string& key = "key") {
    sdk.SetSdkKey(key);
    sdk.InitializeSdk();
  }
  LocalMediationSdk& sdk = LocalMediationSdk::Instance();
  Recorder rec;
};

TEST_F(MediationStandIn, LoadsAnswerAfterTheirDelayOrFailWithTheirReason) {
  struct Case {
    const char* key;
    Kind kind;
    const char* unit;
    const char* expected;
  };
  const Case cases[] = {
      {"key", Kind::Interstitial, "inter", "loaded inter"},
      {"", Kind::Interstitial, "inter", "loadFailed inter not initialised"},
      {"wrong", Kind::Rewarded, "video", "loadFailed video not initialised"},
      {"key", Kind::Interstitial, "nope", "loadFailed nope invalid ad unit"},
      {"key", Kind::Interstitial, "", "loadFailed  invalid ad unit"},
      {"key", Kind::Rewarded, "inter", "loadFailed inter invalid ad unit"},  // a unit of another kind
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    sdk.UseSettings(TestSettings());
    // A fresh recorder for each case, so that events of an earlier case cannot satisfy or spoil
    // the exact comparison below.
    Recorder r;
    r.Listen(sdk);
    Start(c.key);
    sdk.Load(c.kind, c.unit);
    AdFrames(2);
    // Only successful loads are held to the delay, as a refusal may come sooner. "loadFailed" does
    // not start with "loaded", so the prefix tells the two apart.
    if (std::string(c.expected).starts_with("loaded")) {
      EXPECT_TRUE(r.events.empty()) << c.unit << ": answered before its 1 s delay";
      EXPECT_FALSE(sdk.IsReady(c.kind, c.unit));
    }
    AdFrames(10);
    EXPECT_EQ(r.events, std::vector<std::string>{c.expected}) << c.key << " " << c.unit;
    EXPECT_EQ(sdk.IsReady(c.kind, c.unit), std::string(c.expected).starts_with("loaded"));
  }
}

TEST_F(MediationStandIn, FillAndForcedFailuresDecideTheAnswer) {
  Start();
  std::string error;
  ASSERT_TRUE(sdk.Adjust("inter", "fill", "0", error)) << error;
  sdk.Load(Kind::Interstitial, "inter");
  AdFrames(12);
  EXPECT_EQ(rec.events, std::vector<std::string>{"loadFailed inter no fill"});
  ASSERT_TRUE(sdk.Adjust("inter", "fill", "1", error));
  // A forced failure wins over a fill of 1 but is used up by one load: the first load below times
  // out and the second succeeds.
  ASSERT_TRUE(sdk.Adjust("inter", "fail", "network timeout", error));
  sdk.Load(Kind::Interstitial, "inter");
  AdFrames(12);
  sdk.Load(Kind::Interstitial, "inter");
  AdFrames(12);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loadFailed inter no fill", "loadFailed inter network timeout",
                                                  "loaded inter"}));
  // Settings a script cannot make.
  EXPECT_FALSE(sdk.Adjust("inter", "fill", "2", error));
  EXPECT_FALSE(sdk.Adjust("inter", "colour", "1", error));
  EXPECT_FALSE(sdk.Adjust("nope", "fill", "1", error));
}

TEST_F(MediationStandIn, InterstitialShowsItsCloseAfterTheDelayAndTakesEveryPress) {
  Start();
  sdk.Show(Kind::Interstitial, "inter");  // nothing ready: declined without a word
  AdFrames(1);
  EXPECT_FALSE(AdStage::FullScreenOpen());
  sdk.Load(Kind::Interstitial, "inter");
  AdFrames(12);
  Time::SetTimeScale(0);  // the game's pause does not hold the ad's clock
  sdk.Show(Kind::Interstitial, "inter");
  ASSERT_TRUE(AdStage::FullScreenOpen());
  // Showing uses up the loaded ad, so another show would need another load.
  EXPECT_FALSE(sdk.IsReady(Kind::Interstitial, "inter"));
  AdFrames(2);
  EXPECT_TRUE(rec.Saw("displayed inter"));
  EXPECT_TRUE(rec.Saw("revenue inter 0.002"));
  EXPECT_FALSE(PressAd("FullScreen/Close")) << "close shown before its 2 s";
  EXPECT_TRUE(PressAd("FullScreen/Creative"));
  AdFrames(1);
  EXPECT_TRUE(rec.Saw("clicked inter"));
  // With the three frames before, this makes 2.1 s since the ad opened, just past its 2 s close
  // delay.
  AdFrames(18);
  EXPECT_TRUE(PressAd("FullScreen/Close"));
  EXPECT_FALSE(AdStage::FullScreenOpen());
  AdFrames(1);
  EXPECT_EQ(rec.events.back(), "hidden inter");
}

TEST_F(MediationStandIn, RewardedVideoRewardsAtItsEndOnlyWhenWatched) {
  struct Case {
    int framesBeforeClose;
    bool rewarded;
  };
  // The video lasts 3 s: closing after 10 frames (1 s) comes too early for the reward, closing
  // after 35 (3.5 s) comes after it. The early close also falls within the unit's 2 s close delay,
  // which does not hold back a rewarded video.
  for (const Case c : {Case{10, false}, Case{35, true}}) {
    Runtime::Reset();
    sdk.UseSettings(TestSettings());
    Recorder r;
    r.Listen(sdk);
    Start();
    sdk.Load(Kind::Rewarded, "video");
    AdFrames(12);
    sdk.Show(Kind::Rewarded, "video");
    AdFrames(1);
    EXPECT_GT(AdStage::CountdownLeft(), 2.5f);
    // One frame has already run for the countdown check, hence one fewer here.
    AdFrames(c.framesBeforeClose - 1);
    EXPECT_EQ(r.Saw("reward video"), c.rewarded);
    ASSERT_TRUE(PressAd("FullScreen/Close")) << "a video can be closed from the start";
    // Four more seconds take the early case beyond the moment the video would have ended, so a
    // reward still pending after the close would show up.
    AdFrames(40);
    EXPECT_EQ(r.Saw("reward video"), c.rewarded);
    EXPECT_EQ(r.events.back(), "hidden video");
  }
}

TEST_F(MediationStandIn, DisplayFailureAndRefreshedBanners) {
  Start();
  std::string error;
  // This failure strikes at display, not at load: the ad loads as usual, then Show reports
  // displayFailed and opens nothing.
  ASSERT_TRUE(sdk.Adjust("inter", "displayFail", "1", error));
  sdk.Load(Kind::Interstitial, "inter");
  AdFrames(12);
  sdk.Show(Kind::Interstitial, "inter");
  AdFrames(1);
  EXPECT_FALSE(AdStage::FullScreenOpen());
  EXPECT_EQ(rec.events.back(), "displayFailed inter display failed");

  ASSERT_TRUE(sdk.Adjust("banner", "refresh", "2", error));
  sdk.CreateBanner("banner", MediationSdk::Position::TopRight);
  sdk.SetBannerWidth("banner", 50);
  sdk.Load(Kind::Banner, "banner");
  AdFrames(12);
  EXPECT_FALSE(AdStage::SlotVisible("MediationBanner")) << "loaded, not yet shown";
  sdk.Show(Kind::Banner, "banner");
  EXPECT_TRUE(AdStage::SlotVisible("MediationBanner"));
  EXPECT_EQ(AdObject("MediationBanner")->GetComponent<UiRect>()->size.x, 320) << "never narrower than standard";
  sdk.Hide(Kind::Banner, "banner");
  EXPECT_FALSE(AdStage::SlotVisible("MediationBanner"));
  // Counted after hiding, so the extra load below proves that a hidden banner keeps refreshing.
  // The 2.2 s that follow leave room for one refresh at a 2 s interval, not for two.
  const auto loads = std::count(rec.events.begin(), rec.events.end(), "loaded banner");
  AdFrames(22);
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "loaded banner"), loads + 1) << "refreshed after 2 s";
}

TEST_F(MediationStandIn, CallbacksOfAnExpiredSubscriberAreDropped) {
  Start();
  // The recorder itself still exists; only its token is gone, and that alone must silence the
  // callbacks.
  rec.alive.reset();
  sdk.Load(Kind::Interstitial, "inter");
  AdFrames(12);
  EXPECT_TRUE(rec.events.empty());
}

}  // namespace
}  // namespace tarvelo
