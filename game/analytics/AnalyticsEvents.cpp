/*
 * Builds event names from levels, modes and ad types and passes them to the event service. The
 * named operations go through the one-argument LogEvent, so their details travel inside the name
 * and not as parameters; the three-argument form hands its parameter to the service directly.
 */
#include "game/analytics/AnalyticsEvents.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "game/analytics/FacadeRoot.h"
#include "kits/analyticsdk/EventAnalytics.h"

namespace tarvelo {

SingleInstance<AnalyticsEvents> AnalyticsEvents::Ins;

// Replace destroys the topmost object above an earlier facade, so whatever else sits under that
// root goes too.
void AnalyticsEvents::OnCreated() { analytics_facade::Replace(Ins, this); }

// The topmost object is the one kept, since this one would go along with a parent that a scene
// load destroys.
void AnalyticsEvents::OnFirstFrame() { DontDestroyOnLoad(&analytics_facade::RootOf(gameObject())); }

void AnalyticsEvents::LogEvent(const std::string& eventName) { EventAnalytics::LogEvent(eventName); }

void AnalyticsEvents::LogEvent(const std::string& eventName, const std::string& paramName,
                               const std::string& paramValue) {
  EventAnalytics::LogEvent(eventName, paramName, paramValue);
}

void AnalyticsEvents::LogLevelStart(int levelNum) { LogEvent("level_start_" + std::to_string(levelNum)); }

void AnalyticsEvents::LogLevelStartWithModeName(int levelNum, const std::string& modeName) {
  LogEvent("level_start_mode_name_" + modeName + "_level_number_" + std::to_string(levelNum));
}

void AnalyticsEvents::LogLevelModeSelection(const std::string& modeName) { LogEvent("level_start_mode_name_" + modeName); }

// The argument's type picks the event name: "3" logs level_complete_3, while the number 3 logs
// level_complete_level_number3. Changing a caller's type therefore moves its events to another
// name.
void AnalyticsEvents::LogLevelComplete(const std::string& levelNum) { LogEvent("level_complete_" + levelNum); }

void AnalyticsEvents::LogLevelComplete(int levelNum) { LogEvent("level_complete_level_number" + std::to_string(levelNum)); }

// No underscore before the number: the name as the reports already know it.
void AnalyticsEvents::LogLevelCompleteWithModeName(int levelNum, const std::string& modeName) {
  LogEvent("level_complete_" + modeName + "_level_number" + std::to_string(levelNum));
}

void AnalyticsEvents::LogLevelFail(const std::string& levelNum) { LogEvent("level_fail_" + levelNum); }

void AnalyticsEvents::LogLevelFail(int levelNum, const std::string& modeName) {
  LogEvent("level_fail_" + modeName + "_level_number_" + std::to_string(levelNum));
}

void AnalyticsEvents::LogAdShowing(const std::string& adType) { LogEvent("ShowingAd_" + adType); }

TARVELO_REGISTER(AnalyticsEvents) {
  TARVELO_OVERLOAD(LogEvent, const std::string&);
  TARVELO_OPERATIONS(LogLevelStart, LogLevelModeSelection, LogAdShowing);
  // The int form is registered here and the text form for LogLevelFail below, so calls made
  // through the registry log those forms of the names.
  TARVELO_OVERLOAD(LogLevelComplete, int);
  TARVELO_OVERLOAD(LogLevelFail, const std::string&);
}

}  // namespace tarvelo
