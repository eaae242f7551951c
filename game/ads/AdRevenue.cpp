/*
 * Passes each revenue report straight to the listeners of one shared event, storing nothing
 * itself.
 */
#include "game/ads/AdRevenue.h"

#include "engine/core/Handle.h"

namespace tarvelo {

SceneEvent<const AdRevenueReport&>& AdRevenue::Reported() { return ResettingStatic<SceneEvent<const AdRevenueReport&>>(); }

void AdRevenue::Report(const AdRevenueReport& report) { Reported().Invoke(report); }

}  // namespace tarvelo
