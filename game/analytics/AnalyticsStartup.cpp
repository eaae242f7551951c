/*
 * Keeps collection off until two conditions meet: a passed dependency check and the player's
 * consent. The check's callback and OnFrame both go through SwitchOnWhenAllowed, so either
 * condition may come last.
 */
#include "game/analytics/AnalyticsStartup.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/analytics/AnalyticsConsent.h"
#include "kits/analyticsdk/EventAnalytics.h"

namespace tarvelo {
namespace {

struct CheckOutcome {
  bool passed = false;
};

// Kept outside the component because the switch is static and the check's callback captures no
// instance.
CheckOutcome& Outcome() { return ResettingStatic<CheckOutcome>(); }

}  // namespace

bool AnalyticsStartup::SwitchOnWhenAllowed() {
  // Once collection is on, the per-frame calls stop here and don't repeat the setters.
  if (EventAnalytics::CollectionEnabled()) return true;
  if (!Outcome().passed || !analytics_consent::Given()) return false;
  EventAnalytics::SetReportUncaughtAsFatal(true);
  EventAnalytics::SetCollectionEnabled(true);
  return true;
}

void AnalyticsStartup::OnFirstFrame() {
  EventAnalytics::CheckDependencies([](DependencyStatus status) {
    if (status != DependencyStatus::Available) {
      Log::Error("analytics: the event service's dependency check failed (", DependencyStatusName(status),
                 "); no events are collected");
      return;
    }
    Outcome().passed = true;
    SwitchOnWhenAllowed();
  });
}

void AnalyticsStartup::OnFrame() {
  if (Outcome().passed) SwitchOnWhenAllowed();
}

TARVELO_REGISTER(AnalyticsStartup) {}

}  // namespace tarvelo
