#include <chrono>
#include <map>
#include <thread>

#include "kits/adsdk/AdStage.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/DesktopOnly.h"

namespace tarvelo {
namespace {

// The SDKs' thread runs free beside the frames (as in a window): loads, shows, closes and rewards
// cross over all the time. Every reward reaches the action stored at that moment, once; the
// sanitizer build checks that nothing is touched from two threads.
TEST_F(AdsTest, RewardsFromAFreeRunningThreadEachReachTheirActionOnce) {
  TARVELO_DESKTOP_ONLY("starts threads; the browser build has one");
  LocalSdkBase::SetThreading(SdkWorker::Mode::Threaded, false);
  std::string why;
  for (const char* unit : {"inter", "video"}) {
    ASSERT_TRUE(LocalMediationSdk::Instance().Adjust(unit, "delay", "0", why));
    ASSERT_TRUE(LocalMediationSdk::Instance().Adjust(unit, "video", "0", why));
    ASSERT_TRUE(LocalMediationSdk::Instance().Adjust(unit, "closeDelay", "0", why));
  }
  MakeAds(/*mediationBanner=*/true);
  std::map<int, int> runs;  // request -> times its action ran
  int requests = 0, shows = 0;
  // The deadline only stops a run that hangs: a loaded machine (or ThreadSanitizer) is slow, not wrong.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  for (int frame = 0; shows < 1000 && std::chrono::steady_clock::now() < deadline; ++frame) {
    Runtime::Frame(0.05);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (AdStage::FullScreenOpen()) {
      if (frame % 2 == 0) PressAd("FullScreen/Close");
      continue;
    }
    if (frame % 3 == 0) AdsManager::Instance->ShowInterstitial();
    if (AdsManager::Instance->IsRewardedLoaded()) ++shows;
    // Asked every frame, loaded or not: most requests replace one that never ran.
    const int id = requests++;
    AdsManager::Instance->ShowRewardedVideoAd([&runs, id](bool ok) {
      EXPECT_TRUE(ok);
      ++runs[id];
    });
  }
  for (int i = 0; i < 40; ++i) {  // the last ones come in
    Runtime::Frame(0.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  LocalSdkBase::SetThreading(SdkWorker::Mode::Inline, false);
  EXPECT_GE(shows, 1000);
  int ran = 0;
  for (const auto& [id, count] : runs) {
    EXPECT_EQ(count, 1) << "request " << id;
    ran += count;
  }
  // How many rewards land depends on how the threads interleave (about 250 on a quiet machine,
  // more under load); enough of them for the once-each check above to mean something.
  EXPECT_GT(ran, 100);
}

}  // namespace
}  // namespace tarvelo
