#pragma once
// Ad revenue as the adapters hear of it, for whoever reports it (the analytics). The mediation
// adapter reports its interstitials and rewarded videos, the direct adapter its medium
// rectangle. Raised on the main thread; a listener added with Reported().AddListener hears
// every later report.
#include <cstdint>
#include <string>

#include "engine/core/SceneEvent.h"

namespace tarvelo {

struct AdRevenueReport {
  enum class Source { Mediation, Direct };
  Source source = Source::Mediation;
  std::string adUnit;
  std::string format;       // "INTERSTITIAL", "REWARDED" (mediation) or "MREC" (direct)
  std::string networkName;  // mediation: the network that served
  std::string placement;
  double revenue = 0;         // mediation: as the SDK gives it
  int64_t valueMicros = 0;    // direct: millionths of the currency
  std::string currency;       // direct
};

class AdRevenue {
 public:
  static SceneEvent<const AdRevenueReport&>& Reported();
  // Tells every listener (the adapters call it).
  static void Report(const AdRevenueReport& report);
};

}  // namespace tarvelo
