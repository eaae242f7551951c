/*
 * Finds ad units by id with a linear search, and registers the settings types with their fields,
 * ranges and checks. The checks report an error for empty lists that later code has to pick from.
 */
#include "kits/adsdk/AdSdkSettings.h"

#include "engine/data/Registry.h"

namespace tarvelo {

const AdUnitSettings* AdSdkSettings::Unit(const std::string& unitId) const {
  // An empty id matches nothing, not even a unit whose own id is empty.
  if (unitId.empty()) return nullptr;
  for (const AdUnitSettings& unit : units) {
    if (unit.id == unitId) return &unit;
  }
  return nullptr;
}

AdUnitSettings* AdSdkSettings::Unit(const std::string& unitId) {
  // Reuses the const search; const may be cast away because this overload is called on a non-const
  // object, whose units are modifiable.
  return const_cast<AdUnitSettings*>(static_cast<const AdSdkSettings*>(this)->Unit(unitId));
}

TARVELO_ENUM(AdUnitFormat, "Banner", "MRec", "Interstitial", "Rewarded", "RewardedInterstitial");

TARVELO_REGISTER(AdUnitSettings) {
  TARVELO_FIELDS(id, format, fill, loadDelay, loadErrors, displayFailShare, displayErrors, refresh, videoLength,
                 closeDelay, revenue, revenueMicros, currency);
  // Shares above 1 act as 1 (always), below 0 as 0 (never).
  t.Range("loadDelay", &AdUnitSettings::loadDelay, 0.0f, 600.0f);
  t.Range("refresh", &AdUnitSettings::refresh, 0.0f, 3600.0f);
  t.Range("videoLength", &AdUnitSettings::videoLength, 0.0f, 600.0f);
  t.Range("closeDelay", &AdUnitSettings::closeDelay, 0.0f, 600.0f);
  t.Check([](const AdUnitSettings& u, ReadContext& ctx) {
    if (u.id.empty()) ctx.Error("an ad unit needs an id");
    // A failed load draws one of these at random, so there must be one to draw.
    if (u.loadErrors.empty()) ctx.Error("an ad unit needs at least one load error");
    if (u.displayErrors.empty()) ctx.Error("an ad unit needs at least one display error");
  });
}

TARVELO_REGISTER(Advertiser) { TARVELO_FIELDS(name, slogan, picture, color); }

TARVELO_REGISTER(AdSdkSettings) {
  TARVELO_FIELDS(sdkName, sdkKey, networkName, units, advertisers);
  t.Check([](const AdSdkSettings& s, ReadContext& ctx) {
    if (s.advertisers.empty()) ctx.Error("an ad SDK needs at least one advertiser");
  });
}

}  // namespace tarvelo
