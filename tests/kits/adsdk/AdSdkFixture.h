#pragma once
// Shared by the ad SDK tests: settings with one unit of each kind, frames of a tenth of a second
// (the stand-ins keep time by the unscaled clock the frames advance), and the ad canvas.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "kits/adsdk/AdSdkSettings.h"

namespace tarvelo {

inline constexpr double kAdFrame = 0.1;

inline void AdFrames(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(kAdFrame);
}

inline AdUnitSettings TestUnit(std::string id, AdUnitFormat format, float fill = 1, float delay = 1) {
  AdUnitSettings u;
  u.id = std::move(id);
  u.format = format;
  u.fill = fill;
  u.loadDelay = delay;
  u.videoLength = 3;
  u.closeDelay = 2;
  u.revenue = 0.002;
  u.revenueMicros = 1500;
  return u;
}

inline AdSdkSettings TestSettings() {
  AdSdkSettings s;
  s.sdkName = "Test SDK";
  s.sdkKey = "key";
  s.networkName = "TestNet";
  s.units = {TestUnit("banner", AdUnitFormat::Banner), TestUnit("mrec", AdUnitFormat::MRec),
             TestUnit("inter", AdUnitFormat::Interstitial), TestUnit("video", AdUnitFormat::Rewarded),
             TestUnit("rinter", AdUnitFormat::RewardedInterstitial)};
  s.advertisers = {Advertiser{"Zephyr Tyres", "Grip all year", "", Color{0.2f, 0.3f, 0.6f, 1}}};
  return s;
}

inline GameObject* AdObject(const std::string& path) { return FindObject("AdCanvas/" + path, false); }

// Presses the button at the ad canvas path; false when it is not there to press.
inline bool PressAd(const std::string& path) {
  GameObject* o = AdObject(path);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  return b && b->Click();
}

}  // namespace tarvelo
