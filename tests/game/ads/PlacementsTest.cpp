/*
 * Checks how the game's screens ask for ads: placement components on buttons and panels call the
 * AdsManager facade, which passes requests on to the mediation and direct adapters. Activating or
 * clicking an object is the trigger, and the ad stage shows the outcome. The later tests cover the
 * facade itself: with no adapters, replaced by a newer one, and held back until consent is given.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/ads/ShowInterstitial.h"
#include "game/ads/ShowMrec.h"
#include "game/ads/ShowRewardedAd.h"
#include "kits/adsdk/AdStage.h"
#include "tests/game/ads/AdsFixture.h"

namespace tarvelo {
namespace {

TEST_F(AdsTest, AnInterstitialHidesTheDirectBannerEvenWithNothingReady) {
  std::string why;
  // With no fill, no interstitial is ever ready, so only the request itself can hide the banner.
  ASSERT_TRUE(LocalMediationSdk::Instance().Adjust("inter", "fill", "0", why));
  MakeAds();
  AdFrames(15);
  ASSERT_TRUE(AdStage::SlotVisible("DirectBanner"));
  EXPECT_FALSE(AdsManager::Instance->IsInterstitialAvailable());
  AdsManager::Instance->ShowInterstitial();
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner"));
  AdFrames(30);
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner")) << "back only with the direct adapter's next banner";
  // The hidden banner does not return by itself; the direct adapter has to be asked for one, which
  // then takes some frames to load.
  direct->ShowBanner();
  AdFrames(15);
  EXPECT_TRUE(AdStage::SlotVisible("DirectBanner"));
}

TEST_F(AdsTest, AButtonPlacementActivatedTwiceAsksOncePerClick) {
  MakeAds();
  AdFrames(25);
  GameObject* panel = CreateObject("Panel");
  auto* button = panel->AddComponent<Button>();
  auto* placement = panel->AddComponent<ShowInterstitial>();
  placement->onButton = true;
  // Each round of deactivating and activating enables the placement again, which must not leave a
  // further listener on the button.
  panel->SetActive(false);
  panel->SetActive(true);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(button->onClick.ListenerCount(), 1u);
  ASSERT_TRUE(button->Click());
  EXPECT_TRUE(AdStage::FullScreenOpen());
  EXPECT_FALSE(AdsManager::Instance->IsInterstitialAvailable()) << "the one loaded is on show";
}

TEST_F(AdsTest, PlacementsOnPanels) {
  MakeAds();
  AdFrames(25);
  // An interstitial each time the result screen opens.
  GameObject* result = CreateObject("Result");
  // Inactive while onEnable is set, so that the first activation already counts as an opening.
  result->SetActive(false);
  result->AddComponent<ShowInterstitial>()->onEnable = true;
  result->SetActive(true);
  EXPECT_TRUE(AdStage::FullScreenOpen());
  // Clears the interstitial away, so the pause menu part starts with no full-screen ad open.
  AdStage::DropFullScreen();
  // The medium rectangle while the pause menu is open.
  GameObject* pause = CreateObject("Pause");
  pause->SetActive(false);
  pause->AddComponent<ShowMrec>();
  pause->SetActive(true);
  EXPECT_TRUE(AdStage::SlotVisible("MediationMRec"));
  EXPECT_EQ(LinesWith("===> ShowMRec()"), 1);
  pause->SetActive(false);
  EXPECT_FALSE(AdStage::SlotVisible("MediationMRec"));
  EXPECT_EQ(LinesWith("===> HideMRec()"), 1);
}

TEST_F(AdsTest, ARewardButtonGrantsFirstWithOrWithoutAFacade) {
  for (bool facade : {false, true}) {
    Runtime::Reset();
    SetUp();
    if (facade) MakeAds();
    AdFrames(25);
    GameObject* o = CreateObject("Repair");
    auto* button = o->AddComponent<Button>();
    auto* reward = o->AddComponent<ShowRewardedAd>();
    std::vector<std::string> order;
    // Notes whether a full-screen ad was already open when the reward ran. "reward" means it came
    // before the video.
    reward->AfterRewardAd.AddListener([&] { order.push_back(AdStage::FullScreenOpen() ? "after video" : "reward"); });
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(order, std::vector<std::string>{"reward"});
    // With a facade the video follows the reward; without one the reward is still granted and
    // nothing opens.
    EXPECT_EQ(AdStage::FullScreenOpen(), facade);
  }
}

TEST_F(AdsTest, AFacadeWithoutAdaptersAnswersFalseAndSkips) {
  GameObject* o = CreateObject("Ads");
  auto* facade = o->AddComponent<AdsManager>();
  AdFrames(2);
  EXPECT_FALSE(facade->IsInterstitialAvailable());
  EXPECT_FALSE(facade->IsRewardedLoaded());
  facade->ShowInterstitial();
  facade->ShowRewardedVideoAd([](bool) {});
  facade->ShowMrec();
  EXPECT_FALSE(AdStage::FullScreenOpen());
  // The five facade calls above leave a single line of this kind.
  EXPECT_EQ(LinesWith("no mediationAdNetwork is set"), 1);
}

TEST_F(AdsTest, ALaterFacadeTakesOverAndTheEarlierGoesWithItsAdapters) {
  MakeAds();
  AdFrames(15);
  AdsManager* first = AdsManager::Instance.Get();
  ASSERT_TRUE(AdStage::SlotVisible("DirectBanner"));
  // Kept because MakeAds points the fixture's mediation at the new adapter. The old pointer is
  // only compared afterwards, never followed.
  MediationAdNetwork* firstMediation = mediation;
  AdsManager& second = MakeAds();
  // The earlier facade and its adapters are gone after this frame.
  AdFrames(1);
  EXPECT_EQ(AdsManager::Instance.Get(), &second);
  EXPECT_NE(first, &second);
  EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<MediationAdNetwork>().size(), 1u);
  EXPECT_NE(FindObjectOfType<MediationAdNetwork>(), firstMediation);
  AdFrames(15);
  EXPECT_TRUE(AdStage::SlotVisible("DirectBanner")) << "the new adapter's banner";
}

TEST_F(AdsTest, NothingStartsBeforeThePrivacyConsent) {
  GlobalValue::SetPrivacyPoilcy(0);
  MakeAds();
  AdFrames(30);
  EXPECT_FALSE(mediation->Started());
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner"));
  // Nothing is created anew: the waiting adapters notice the consent in a later frame.
  GlobalValue::SetPrivacyPoilcy(1);
  AdFrames(15);
  EXPECT_TRUE(mediation->Started() && direct->Started());
  EXPECT_TRUE(AdStage::SlotVisible("DirectBanner"));
}

}  // namespace
}  // namespace tarvelo
