/*
 * Checks for the consent on each frame and then runs the start sequence once. The flag lies
 * outside the component, so a later instance in the same run finds it set.
 */
#include "game/analytics/AppEventsStartup.h"

#include "engine/core/Handle.h"
#include "engine/data/Registry.h"
#include "game/analytics/AnalyticsConsent.h"
#include "game/analytics/AppEvents.h"
#include "kits/analyticsdk/AppAnalytics.h"
#include "kits/tween/Tweens.h"

namespace tarvelo {
namespace {

struct RunEvents {
  bool started = false;
};

}  // namespace

void AppEventsStartup::StartWhenAllowed() {
  RunEvents& run = ResettingStatic<RunEvents>();
  if (run.started || !analytics_consent::Given()) return;
  run.started = true;
  AppAnalytics::Initialise();
  Tweens::DelayedCall(kDelay, [] {
    // The facade is looked up when the delay ends, not when it starts, since it may have been
    // replaced or destroyed meanwhile.
    if (!AppEvents::Instance) return;
    AppEvents::Instance->LogFirstLaunchEvent();
    AppEvents::Instance->LogSessionStartEvent("session_start");
  });
}

TARVELO_REGISTER(AppEventsStartup) {}

}  // namespace tarvelo
