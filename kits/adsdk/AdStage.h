#pragma once
// Where the local ad SDKs show their ads: a canvas of its own above every other ("AdCanvas"),
// kept across scene loads. Each ad is marked "Test ad". Main thread only: an SDK's thread posts
// its changes to the main thread first.
//
//   AdCanvas/<slot>                banner and medium-rectangle slots, named by their SDK
//                                  (e.g. "MediationBanner", "DirectMRec"); a press is a click;
//                                  switched off while hidden
//   AdCanvas/FullScreen            the interstitial or rewarded video on show; it takes every
//                                  press. Children: Creative (a press is a click), Close,
//                                  Countdown, TestAd
//   AdCanvas/AdvertiserPage        the page a banner's click opens; its Close ends it
// Escape or Return, or a gamepad's B or A, presses the close button of what is on top once it
// shows.
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "kits/adsdk/AdSdkSettings.h"

namespace tarvelo {

class GameObject;

struct AdSlotPlacement {
  glm::vec2 anchor{1, 1};  // a corner or edge point of the screen, as a fraction
  glm::vec2 offset{0, 0};  // canvas units from it
  glm::vec2 size{320, 50}; // canvas units
  // Banners are never drawn smaller than their size in screen pixels; a medium rectangle scales
  // with the canvas, as the screens that leave room for it do.
  bool keepScreenSize = true;
};

struct FullScreenAdSpec {
  std::string title;        // "Interstitial", "Rewarded video"
  Advertiser advertiser;
  float closeDelay = 0;     // real seconds before the close button shows
  float videoLength = 0;    // real seconds of countdown (0: no countdown)
  std::function<void()> onClick;
  std::function<void()> onClose;  // the player closed it
};

class AdStage {
 public:
  // The canvas, made on first use.
  static GameObject& Canvas();

  static void ShowSlot(const std::string& slot, const AdSlotPlacement& placement, const Advertiser& advertiser,
                       std::function<void()> onClick);
  static void HideSlot(const std::string& slot);
  static bool SlotVisible(const std::string& slot);

  // Opens a full-screen ad (replacing one on show) and releases the driving input, as a
  // focus loss does: the player's fingers are on the ad now.
  static void OpenFullScreen(FullScreenAdSpec spec);
  static bool FullScreenOpen();
  // The countdown is over: the video says its reward was earned and can be closed.
  static void RewardEarned();
  // Closes the full-screen ad without telling anyone (its SDK already knows).
  static void DropFullScreen();
  // Real seconds left on the countdown (0 without one).
  static float CountdownLeft();

  // A page for the advertiser of a clicked banner; `onClose` runs when the player closes it.
  static void OpenAdvertiserPage(const Advertiser& advertiser, std::function<void()> onClose);
  static bool AdvertiserPageOpen();

  // Screen pixels of the window, for the standard sizes (UiSettings' screen size).
  static constexpr int kSortOrder = 30000;
};

}  // namespace tarvelo
