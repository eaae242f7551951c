/*
 * Runs the direct ad adapter against a local SDK, frame by frame, and judges it by counted log
 * lines, slot visibility and the views it holds. Tests either take the adapter from MakeAds or
 * build it on an inactive object, so that its fields are set before activation starts it. Loads,
 * clicks and closings take effect over the following frames, so each step needs its AdFrames
 * before the checks.
 */
#include <string>
#include <vector>

#include "engine/ui/UiRect.h"
#include "game/ads/AdRevenue.h"
#include "kits/adsdk/AdStage.h"
#include "tests/game/ads/AdsFixture.h"

namespace tarvelo {
namespace {

TEST_F(AdsTest, DiagnosticLinesOnlyWithDebugButBannerLinesAlways) {
  for (bool debug : {false, true}) {
    // The framework calls SetUp once per test, so each pass repeats it by hand. The counts of 1
    // below hold only if no lines remain from the pass before.
    Runtime::Reset();
    SetUp();
    MakeAds(false, debug);
    AdFrames(15);
    EXPECT_EQ(LinesWith("Banner ad loaded."), 1);
    EXPECT_EQ(LinesWith("Banner ad recorded an impression."), 1);
    EXPECT_EQ(LinesWith("Banner ad received a paid event. (currency: USD, value: 1500"), 1);
    EXPECT_EQ(LinesWith("Creating MRec view"), debug ? 1 : 0);
    EXPECT_EQ(LinesWith("Loading MRec ad."), debug ? 1 : 0);
    EXPECT_EQ(LinesWith("<color=#00ff00> ===> MRec view loaded an ad with response : </color>"), debug ? 1 : 0);
    EXPECT_EQ(LinesWith("Test SDK initialised: banner"), debug ? 1 : 0);
  }
}

TEST_F(AdsTest, AClickedBannerIsReplacedByAFreshOne) {
  MakeAds();
  AdFrames(15);
  // Taken before the click, because the adapter puts the replacement into the same member.
  auto first = *direct->_bannerView;
  ASSERT_TRUE(PressAd("DirectBanner"));
  ASSERT_TRUE(PressAd("AdvertiserPage/Close"));
  AdFrames(2);
  EXPECT_EQ(LinesWith("Banner ad recorded a click."), 1);
  EXPECT_EQ(LinesWith("Banner ad opening."), 1);
  EXPECT_EQ(LinesWith("Banner ad closed."), 1);
  EXPECT_NE(*direct->_bannerView, first);
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner")) << "until the new one has loaded";
  AdFrames(12);
  EXPECT_TRUE(AdStage::SlotVisible("DirectBanner"));
  EXPECT_EQ(LinesWith("Banner ad loaded."), 2);
}

TEST_F(AdsTest, MediumRectangleRebuiltOnEachShowAndItsRevenueReportedOnce) {
  std::vector<AdRevenueReport> reports;
  // Listening starts before MakeAds, so a report made during the first load would be caught too.
  AdRevenue::Reported().AddListener([&](const AdRevenueReport& r) {
    // The mediation adapter reports through the same event, so its entries are left out.
    if (r.source == AdRevenueReport::Source::Direct) reports.push_back(r);
  });
  MakeAds(false, true);
  AdFrames(15);
  EXPECT_FALSE(AdStage::SlotVisible("DirectMRec")) << "loaded hidden";
  EXPECT_TRUE(reports.empty()) << "the banner's paid event reports nothing";
  for (int show = 1; show <= 2; ++show) {
    auto before = *direct->_mRecView;
    direct->ShowMRec();
    EXPECT_NE(*direct->_mRecView, before);
    AdFrames(15);
    EXPECT_TRUE(AdStage::SlotVisible("DirectMRec"));
    EXPECT_EQ(LinesWith("  Destroying MRec view."), show);
    // Stops the test here if no report came, since back() on an empty vector is undefined.
    ASSERT_EQ(reports.size(), static_cast<size_t>(show));
    EXPECT_EQ(reports.back().format, "MREC");
    EXPECT_EQ(reports.back().adUnit, "mrec");
    EXPECT_EQ(reports.back().valueMicros, 1500);
  }
  EXPECT_EQ(AdObject("DirectMRec")->GetComponent<UiRect>()->offset, glm::vec2(15, -74));
}

TEST_F(AdsTest, AFailedDirectInterstitialStaysEmpty) {
  std::string why;
  // Set before the adapter exists, because it asks for its first ad once activated.
  ASSERT_TRUE(LocalDirectSdk::Instance().Adjust("inter", "fill", "0", why));
  GameObject* o = CreateObject("Direct");
  o->SetActive(false);
  direct = o->AddComponent<DirectAdNetwork>();
  direct->interstitialAdUnit = "inter";
  // With the other formats off, only the interstitial can load.
  direct->CanShowBanner = direct->CanShowMrec = false;
  direct->CanShowInt = true;
  direct->isDebug = true;
  o->SetActive(true);
  // Far longer than a load takes, so that a retry would show up in the count.
  AdFrames(100);
  EXPECT_EQ(LinesWith("  Loading the interstitial ad."), 1) << "no retry";
  EXPECT_EQ(LinesWith("<color=#FF0000> interstitial ad failed to load an ad with error : </color> { code: 3, message: no fill }"), 1);
  EXPECT_FALSE(*direct->_interstitialAd);
  direct->ShowInterstitialAd();
  EXPECT_EQ(LinesWith("<color=#FF0000> Interstitial ad is not ready yet. </color>"), 1);
  EXPECT_FALSE(AdStage::FullScreenOpen());
}

TEST_F(AdsTest, DirectFullScreenAdsReloadAfterClosing) {
  GameObject* o = CreateObject("Direct");
  o->SetActive(false);
  direct = o->AddComponent<DirectAdNetwork>();
  direct->interstitialAdUnit = "inter";
  direct->rewardedAdUnit = "video";
  direct->CanShowBanner = direct->CanShowMrec = false;
  direct->CanShowInt = direct->CanShowReward = true;
  direct->isDebug = true;
  o->SetActive(true);
  AdFrames(15);
  direct->ShowRewardedAd();
  AdFrames(35);
  EXPECT_EQ(LinesWith("Rewarded ad rewarded the user. Type: coins, amount: 10."), 1);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  AdFrames(2);
  EXPECT_EQ(LinesWith("Rewarded ad full screen content closed."), 1);
  // Differs from the line above only in the capital of "Ad", so a count of 1 for each needs a
  // case-sensitive match.
  EXPECT_EQ(LinesWith("Rewarded Ad full screen content closed."), 1);
  // One load at the start and one after the closing.
  EXPECT_EQ(LinesWith("Loading the rewarded ad."), 2);
  direct->ShowInterstitialAd();
  EXPECT_EQ(LinesWith("<color=#FFFF00> Showing interstitial ad. </color>"), 1);
  AdFrames(25);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  AdFrames(2);
  EXPECT_EQ(LinesWith("Requesting other inter ad"), 1);
  EXPECT_EQ(LinesWith("  Loading the interstitial ad."), 2);
}

}  // namespace
}  // namespace tarvelo
