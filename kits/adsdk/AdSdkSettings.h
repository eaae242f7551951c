#pragma once
// What a local ad SDK serves, read from a resource (one per SDK): its account key, its ad units
// with how they behave, and the made-up advertisers whose creatives it shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Color.h"

namespace tarvelo {

enum class AdUnitFormat { Banner, MRec, Interstitial, Rewarded, RewardedInterstitial };

struct AdUnitSettings {
  std::string id;
  AdUnitFormat format = AdUnitFormat::Banner;
  float fill = 1;        // share of loads that get an ad
  float loadDelay = 1;   // real seconds from the request to its answer
  std::vector<std::string> loadErrors{"no fill"};  // a failed load names one, drawn at random
  float displayFailShare = 0;                      // share of shows that fail to open
  std::vector<std::string> displayErrors{"display failed"};
  float refresh = 0;      // banners: a new ad every so many real seconds (0: never)
  float videoLength = 15; // rewarded: the real seconds a video runs before its reward
  float closeDelay = 5;   // interstitials: the real seconds before the close button shows
  double revenue = 0;     // revenue of one impression (mediation reports it as a decimal)
  int64_t revenueMicros = 0;  // the same in millionths of the currency (direct network)
  std::string currency = "USD";
};

struct Advertiser {
  std::string name;
  std::string slogan;
  std::string picture;  // a picture resource
  Color color{0.2f, 0.2f, 0.2f, 1};
};

struct AdSdkSettings {
  std::string sdkName;
  std::string sdkKey;       // the key the account's SDK accepts; empty: none is asked for
  std::string networkName;  // named in the ad information of each callback
  std::vector<AdUnitSettings> units;
  std::vector<Advertiser> advertisers;

  // The unit with this id (the first, should two share one); null for an empty or unknown id.
  const AdUnitSettings* Unit(const std::string& unitId) const;
  AdUnitSettings* Unit(const std::string& unitId);
};

// The error texts the stand-ins give for a request they cannot serve.
inline constexpr const char* kInvalidAdUnit = "invalid ad unit";
inline constexpr const char* kNotInitialised = "not initialised";

}  // namespace tarvelo
