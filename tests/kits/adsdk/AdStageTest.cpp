#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "kits/adsdk/AdStage.h"
#include "tests/kits/adsdk/AdSdkFixture.h"

namespace tarvelo {
namespace {

// A player with keys or a gamepad closes what is on top as the close button would, once it shows.
TEST(AdStage, KeysAndAGamepadCloseWhatIsOnTopOnceItsCloseShows) {
  struct Case {
    const char* key;     // a key pressed, or null for the gamepad's B
  };
  for (const Case c : {Case{"escape"}, Case{"return"}, Case{nullptr}}) {
    Runtime::Reset();
    int closed = 0;
    FullScreenAdSpec spec;
    spec.title = "Interstitial";
    spec.closeDelay = 1;
    spec.onClose = [&] { ++closed; };
    AdStage::OpenFullScreen(spec);
    auto press = [&] {
      if (c.key) {
        InputFeed::Key(c.key, true);
        AdFrames(1);
        InputFeed::Key(c.key, false);
      } else {
        Input::SetGamepadButton("b", true);
        AdFrames(1);
        Input::SetGamepadButton("b", false);
      }
      AdFrames(1);
    };
    press();
    EXPECT_EQ(closed, 0) << "before its close shows";
    AdFrames(10);
    press();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdStage::FullScreenOpen());
  }
}

}  // namespace
}  // namespace tarvelo
