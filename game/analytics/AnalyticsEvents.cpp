#include "game/analytics/AnalyticsEvents.h"

#include "engine/core/Log.h"

namespace tarvelo {

SingleInstance<AnalyticsEvents> AnalyticsEvents::Ins;

// The analytics services come with the analytics work; until then the events are only logged.
void AnalyticsEvents::LogLevelStart(int level) { Log::Info("AnalyticsEvents.LogLevelStart ", level); }
void AnalyticsEvents::LogLevelComplete(int level) { Log::Info("AnalyticsEvents.LogLevelComplete ", level); }
void AnalyticsEvents::LogLevelFail(const std::string& level) { Log::Info("AnalyticsEvents.LogLevelFail ", level); }

}  // namespace tarvelo
