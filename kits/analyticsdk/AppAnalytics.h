#pragma once
// The second analytics service: run events and ad events (with the ad's revenue), written to
// the sink analytics/app.jsonl once the service is initialised. Its collection switch is on by
// default; events before Initialise or while the switch is off are dropped.
#include <string_view>

#include "kits/analyticsdk/AnalyticsSettings.h"

namespace tarvelo {

enum class AdEventKind { Interstitial, Reward, Banner };
const char* AdEventKindName(AdEventKind kind);  // "interstitial", "reward", "banner"

class AppAnalytics {
 public:
  // Main thread: opens the sink in the data folder of that moment. Once per run; later calls
  // do nothing.
  static void Initialise();
  static bool Initialised();

  // true when the event was written. Safe from any thread.
  static bool LogEvent(std::string_view name);
  // An "ad_revenue" record with the ad's kind, provider, unit and revenue.
  static bool TrackAdEvent(AdEventKind kind, std::string_view provider, std::string_view unit, double revenue);

  static void SetCollectionEnabled(bool enabled);
  static bool CollectionEnabled();

  // The sink's settings (tests; otherwise read from the resource at Initialise).
  static void Configure(const AnalyticsSettings& settings);
};

}  // namespace tarvelo
