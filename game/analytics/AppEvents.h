#pragma once
// The facade of the second analytics service: run events and ad revenue. Published in
// `Instance` when created (a later one replaces it, and the earlier one's object goes, so a run
// ends with one "session_end"); it survives scene loads from its first frame. While it lives it
// hears the ad adapters' revenue (AdRevenue) and reports each: the mediation network's
// interstitials and rewarded videos, the direct network's medium rectangle (kind banner).
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "game/ads/DirectAdNetwork.h"
#include "game/analytics/AdFormat.h"
#include "kits/adsdk/DirectSdk.h"
#include "kits/adsdk/MediationSdk.h"
#include "kits/analyticsdk/AppAnalytics.h"

namespace tarvelo {

class AppEvents : public Component {
  TARVELO_COMPONENT(AppEvents)
 public:
  static constexpr const char* kFirstSessionKey = "FirstSessionKeyMirrel";
  static SingleInstance<AppEvents> Instance;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnApplicationQuit() override;
  void OnDestroyed() override;

  // "launch_first_time" once per installation: the stored marker is written only when the
  // event was collected, so a launch before the consent is still told later.
  void LogFirstLaunchEvent();
  static bool LogFirstLaunchEvent(const std::string& value);
  void LogSessionStartEvent(const std::string& value);
  void LogSessionEnd(const std::string& value);

  // Revenue of the mediation network's interstitials and rewarded videos.
  void RevenueReport_Mediation(const MediationSdk::AdInfo& adInfo, AdEventKind adType);
  // Revenue of the direct network's views: micro-units to single precision, / 1,000,000.
  void RevenueReport_Direct(const DirectSdk::AdValue& adValue, const AdImpressionData& data, AdEventKind adType);
  // The revenue a paid value of `micros` reports.
  static double DirectRevenue(int64_t micros);

 private:
  Fresh<int> revenueListener_{0};
};

}  // namespace tarvelo
