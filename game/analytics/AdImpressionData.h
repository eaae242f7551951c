#pragma once
// What the ad adapters hand the revenue reports: the ad's format, the direct network's record
// of one ad view, its paid value, and the mediation network's ad information.
#include <cstdint>
#include <string>

namespace tarvelo {

enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };
const char* AdFormatName(AdFormat format);  // "Banner", "MREC", ...

struct AdImpressionData {
  std::string AdUnit;
  AdFormat Format = AdFormat::Banner;

  AdImpressionData() = default;
  AdImpressionData(std::string adUnit, AdFormat format) : AdUnit(std::move(adUnit)), Format(format) {}
};

// The direct network's paid event: micro-units of a currency.
struct PaidAdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

// The mediation network's ad information.
struct MediationAdInfo {
  std::string networkName;
  std::string placement;
  double revenue = 0;
};

}  // namespace tarvelo
