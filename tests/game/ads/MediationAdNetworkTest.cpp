/*
 * Checks the mediation adapter's handling of loads, retries, rewards, banners and revenue, using a
 * local SDK whose fill, delay and refresh are set per ad unit. Requests mostly enter through
 * AdsManager and their effects come back as log lines, callbacks and visible slots. Adjustments
 * that concern the first load must come before MakeAds.
 */
#include <cmath>
#include <string>
#include <vector>

#include "game/ads/AdRevenue.h"
#include "kits/adsdk/AdStage.h"
#include "tests/game/ads/AdsFixture.h"

namespace tarvelo {
namespace {

using Kind = MediationSdk::AdKind;

// The game times at which a line containing `text` first appeared, over `seconds` of frames.
std::vector<double> TimesOf(const std::string& text, double seconds) {
  std::vector<double> at;
  // Starts from the present count, so lines logged earlier give no entry.
  int seen = LinesWith(text);
  for (double t = 0; t < seconds; t += kAdFrame) {
    AdFrames(1);
    const int now = LinesWith(text);
    // Adds one entry per new line, so two lines in one frame give the same time twice. Times are
    // exact only to a frame.
    for (; seen < now; ++seen) at.push_back(Time::TimeSinceStart());
  }
  return at;
}

TEST_F(AdsTest, FailedLoadsRetryAfterGrowingDelaysAndASuccessStartsAgain) {
  std::string why;
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("inter", "fill", "0", why));
  // Without a load delay, the gaps between failures are the retry waits alone.
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("inter", "delay", "0", why));
  MakeAds();
  // The seven waits add up to 2+4+8+16+32+64+64 = 190 s, so 200 s holds the first failure and
  // seven retries. The eighth retry would come at about 254 s.
  const auto failures = TimesOf("===> Interstitial failed to load with error code: no fill", 200);
  ASSERT_GE(failures.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.35) << "retry " << i + 1;
  EXPECT_EQ(mediation->interstitialRetryAttempt, static_cast<int>(failures.size()));

  // A success sets the count back: the next failure waits 2 s again.
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("inter", "fill", "1", why));
  // The pending retry is about 54 s away, so 65 s of frames reach it. The returned times are not
  // needed.
  TimesOf("===> Interstitial loaded", 65);
  EXPECT_EQ(mediation->interstitialRetryAttempt, 0);
  // Fill goes off again before the loaded ad is shown, so the load that follows its closing fails.
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("inter", "fill", "0", why));
  Log::ClearRecent();
  mediation->ShowInterstitial();
  ASSERT_TRUE(PressAd("FullScreen/Creative"));  // on show: nothing else happens until it closes
  AdFrames(60);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  // Failures at about 0, 2 and 6 s fit in here. A count that had not been set back would leave
  // just one.
  const auto again = TimesOf("failed to load", 7);
  ASSERT_GE(again.size(), 2u);
  EXPECT_NEAR(again[1] - again[0], 2, 0.35);
}

TEST_F(AdsTest, ARetryDueWhileTheGameIsStoppedWaitsForPlay) {
  std::string why;
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("video", "fill", "0", why));
  MakeAds();
  TimesOf("===> Rewarded ad failed to load", 3);
  // Makes sure the game stops during the wait, after the first failure and before the retry.
  ASSERT_EQ(LinesWith("===> Rewarded ad failed to load"), 1);
  Time::SetTimeScale(0);
  // Much longer than the 2 s wait, so a retry timed in real time would have run.
  AdFrames(100);
  EXPECT_EQ(LinesWith("===> Rewarded ad failed to load"), 1);
  Time::SetTimeScale(1);
  AdFrames(30);
  EXPECT_EQ(LinesWith("===> Rewarded ad failed to load"), 2);
}


TEST_F(AdsTest, RewardReachesTheNewestActionOnceEvenWhilePaused) {
  struct Case {
    float timeScale;
    bool secondRequest;
  };
  // The cases are plain play, a stopped game, and a second request made while the first video is
  // on show.
  for (const Case c : {Case{1, false}, Case{0, false}, Case{1, true}}) {
    Runtime::Reset();
    SetUp();
    MakeAds();
    AdFrames(25);  // the video is loaded
    std::vector<std::string> calls;
    Time::SetTimeScale(c.timeScale);
    AdsManager::Instance->ShowRewardedVideoAd([&](bool ok) { calls.push_back(ok ? "first true" : "first false"); });
    if (c.secondRequest) {
      AdsManager::Instance->ShowRewardedVideoAd([&](bool ok) { calls.push_back(ok ? "second true" : "second false"); });
    }
    // The reward falls due at 3 s; the action runs 0.25 s of real time after the next frame.
    AdFrames(30);
    EXPECT_TRUE(calls.empty());
    AdFrames(2);
    EXPECT_EQ(LinesWith("===> Rewarded ad received reward"), 1);
    EXPECT_TRUE(calls.empty());
    AdFrames(4);
    EXPECT_EQ(calls, std::vector<std::string>{c.secondRequest ? "second true" : "first true"});
    EXPECT_EQ(LinesWith("===>            Reward Granted"), 1);
    EXPECT_FALSE(*mediation->actionToCallOnRewardedAdReceivedReward) << "cleared once it ran";
    ASSERT_TRUE(PressAd("FullScreen/Close"));
    AdFrames(30);
    // Closing the video must not run the action a second time.
    EXPECT_EQ(calls.size(), 1u);
    Time::SetTimeScale(1);
  }
}

TEST_F(AdsTest, AVideoClosedEarlyRunsNoActionLoadsTheNextAndShowsTheBanner) {
  MakeAds(/*mediationBanner=*/true);
  AdFrames(25);
  // Hidden first, so that finding it visible at the end proves the closing brought it back.
  mediation->HideBanner();
  ASSERT_FALSE(AdStage::SlotVisible("MediationBanner"));
  bool ran = false;
  AdsManager::Instance->ShowRewardedVideoAd([&](bool) { ran = true; });
  // Well short of the 3 s at which the reward falls due.
  AdFrames(10);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  AdFrames(40);
  EXPECT_FALSE(ran);
  EXPECT_EQ(LinesWith("===> Rewarded ad dismissed"), 1);
  EXPECT_EQ(LinesWith("===> Rewarded ad loaded"), 2);
  EXPECT_TRUE(AdStage::SlotVisible("MediationBanner"));
  EXPECT_TRUE(*mediation->actionToCallOnRewardedAdReceivedReward) << "kept until a later request replaces it";
}

TEST_F(AdsTest, RewardsWithoutAnActionAndOfTheRewardedInterstitialOnlyLog) {
  MakeAds();
  mediation->CanShowRewardInt = true;
  AdFrames(1);
  // Loaded by hand, because the format is switched on only after MakeAds.
  MediationSdk::Get().Load(Kind::RewardedInterstitial, "rinter");
  AdFrames(25);
  mediation->ShowRewardedInterstitialAd();
  AdFrames(35);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  AdFrames(2);
  AdsManager::Instance->ShowRewardedVideoAd({});
  AdFrames(40);
  // The one line is the video's; the rewarded interstitial adds none with this text.
  EXPECT_EQ(LinesWith("===> Rewarded ad received reward"), 1);
  EXPECT_FALSE(mediation->RewardVideoFlag()) << "taken by the next frame";
  EXPECT_EQ(LinesWith("Reward Granted"), 0);
}

TEST_F(AdsTest, EveryLoadedBannerShowsARefreshOneToo) {
  std::string why;
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("banner", "refresh", "5", why));
  MakeAds(/*mediationBanner=*/true);
  AdFrames(25);
  EXPECT_TRUE(AdStage::SlotVisible("MediationBanner"));
  // Hiding does not last: the refresh after 5 s loads a banner, which shows itself again.
  AdsManager::Instance->HideBanner();
  EXPECT_FALSE(AdStage::SlotVisible("MediationBanner"));
  AdFrames(50);
  EXPECT_EQ(LinesWith("===> Banner ad loaded"), 2);
  EXPECT_TRUE(AdStage::SlotVisible("MediationBanner"));
}

TEST_F(AdsTest, InterstitialAndVideoRevenueIsReported) {
  std::vector<std::string> reports;
  AdRevenue::Reported().AddListener([&](const AdRevenueReport& r) { reports.push_back(r.format + " " + r.adUnit); });
  MakeAds();
  AdFrames(25);
  AdsManager::Instance->ShowInterstitial();
  AdFrames(25);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  AdsManager::Instance->ShowRewardedVideoAd({});
  // Two frames are enough, because revenue is reported when the ad is shown and not when the
  // reward is earned.
  AdFrames(2);
  EXPECT_EQ(reports, (std::vector<std::string>{"INTERSTITIAL inter", "REWARDED video"}));
  EXPECT_EQ(LinesWith("===> Interstitial dismissed"), 1);
}

}  // namespace
}  // namespace tarvelo
