#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/UiRect.h"
#include "kits/adsdk/AdStage.h"
#include "kits/adsdk/LocalDirectSdk.h"
#include "tests/kits/adsdk/AdSdkFixture.h"

namespace tarvelo {
namespace {

using Sdk = DirectSdk;

// Turns each callback into one line of text led by `who`, so a test can compare order and content
// at once. The handlers hold `out` by reference and `who` by copy: the vector must outlive them,
// the name need not.
DirectSdk::Events Recording(std::vector<std::string>& out, const std::string& who) {
  DirectSdk::Events e;
  e.loaded = [&out, who] { out.push_back(who + " loaded"); };
  e.loadFailed = [&out, who](const Sdk::AdError& err) { out.push_back(who + " failed " + err.message); };
  e.paid = [&out, who](const Sdk::AdValue& v) { out.push_back(who + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); };
  e.impression = [&out, who] { out.push_back(who + " impression"); };
  e.clicked = [&out, who] { out.push_back(who + " clicked"); };
  e.opened = [&out, who] { out.push_back(who + " opened"); };
  e.closed = [&out, who] { out.push_back(who + " closed"); };
  e.failedToOpen = [&out, who](const Sdk::AdError& err) { out.push_back(who + " failedToOpen " + err.message); };
  return e;
}

class DirectStandIn : public ::testing::Test {
 protected:
  void SetUp() override { sdk.UseSettings(TestSettings()); }
  LocalDirectSdk& sdk = LocalDirectSdk::Instance();
  std::vector<std::string> events;
};

TEST_F(DirectStandIn, BannerShowsWhenLoadedAndItsClickOpensAPage) {
  auto early = sdk.CreateBannerView("banner", Sdk::AdSize::Banner(), Sdk::AdPosition::TopRight);
  early->AddHandlers(Recording(events, "early"));
  early->LoadAd({});  // before the SDK was initialised
  // The refusal does not wait out the 1 s load delay; one frame brings it.
  AdFrames(1);
  EXPECT_EQ(events, std::vector<std::string>{"early failed not initialised"});

  sdk.Initialize({});
  auto banner = sdk.CreateBannerView("banner", {100, 20}, Sdk::AdPosition::TopRight);
  banner->AddHandlers(Recording(events, "banner"));
  banner->LoadAd({});
  // 0.5 s is short of the load delay, so nothing shows yet. Eight more frames make 1.3 s, and the
  // banner appears without a call to Show.
  AdFrames(5);
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner"));
  AdFrames(8);
  ASSERT_TRUE(AdStage::SlotVisible("DirectBanner"));
  const UiRect& rect = *AdObject("DirectBanner")->GetComponent<UiRect>();
  EXPECT_EQ(rect.size, glm::vec2(320, 50)) << "a smaller size asked for still gets the standard one";
  EXPECT_EQ(rect.anchorMin, glm::vec2(1, 1));
  EXPECT_NE(std::find(events.begin(), events.end(), "banner paid 1500 USD"), events.end());
  ASSERT_TRUE(PressAd("DirectBanner"));
  EXPECT_TRUE(AdStage::AdvertiserPageOpen());
  ASSERT_TRUE(PressAd("AdvertiserPage/Close"));
  AdFrames(1);
  // The closed event belongs to the advertiser page, not to the banner, which is still up
  // afterwards.
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"banner clicked", "banner opened", "banner closed"}));
  banner->Hide();
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner"));
  banner->Show();
  EXPECT_TRUE(AdStage::SlotVisible("DirectBanner"));
  banner->Destroy();
  EXPECT_FALSE(AdStage::SlotVisible("DirectBanner"));
}

TEST_F(DirectStandIn, MediumRectangleLoadedHiddenStaysHiddenUntilShown) {
  sdk.Initialize({});
  auto mrec = sdk.CreateBannerView("mrec", Sdk::AdSize::MediumRectangle(), 15, 74);
  mrec->LoadAd({});
  // Hidden while the load is still under way, so the load finishing at 1 s must not bring it up.
  // Show then needs no second load.
  mrec->Hide();
  AdFrames(15);
  EXPECT_FALSE(AdStage::SlotVisible("DirectMRec"));
  mrec->Show();
  ASSERT_TRUE(AdStage::SlotVisible("DirectMRec"));
  EXPECT_EQ(AdObject("DirectMRec")->GetComponent<UiRect>()->offset, glm::vec2(15, -74));
}

TEST_F(DirectStandIn, FullScreenAdsLoadShowAndClose) {
  sdk.Initialize({});
  struct Loaded {
    std::shared_ptr<Sdk::FullScreenAd> ad;
    std::optional<Sdk::AdError> error;
    bool done = false;
  };
  auto load = [&](const std::string& unit, bool rewarded) {
    // Shared with the callback, so the result stays valid even if an answer came after this lambda
    // had returned.
    auto out = std::make_shared<Loaded>();
    auto done = [out](std::shared_ptr<Sdk::FullScreenAd> ad, std::optional<Sdk::AdError> error) {
      *out = {std::move(ad), std::move(error), true};
    };
    if (rewarded) sdk.LoadRewarded(unit, {}, done);
    else sdk.LoadInterstitial(unit, {}, done);
    AdFrames(12);
    return out;
  };
  std::string why;
  ASSERT_TRUE(sdk.Adjust("inter", "fill", "0", why));
  auto failed = load("inter", false);
  ASSERT_TRUE(failed->done);
  EXPECT_FALSE(failed->ad);
  EXPECT_EQ(failed->error->message, "no fill");
  EXPECT_EQ(load("video", false)->error->message, "invalid ad unit");

  auto video = load("video", true);
  ASSERT_TRUE(video->ad && video->ad->CanShowAd());
  video->ad->AddHandlers(Recording(events, "video"));
  int rewards = 0;
  video->ad->Show([&](const Sdk::Reward&) { ++rewards; });
  EXPECT_FALSE(video->ad->CanShowAd());
  // 3.5 s runs past the end of the 3 s video, which earns the reward, and past the 2 s close
  // delay.
  AdFrames(35);
  EXPECT_EQ(rewards, 1);
  ASSERT_TRUE(PressAd("FullScreen/Close"));
  AdFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"video opened", "video impression", "video paid 1500 USD", "video closed"}));
}

}  // namespace
}  // namespace tarvelo
