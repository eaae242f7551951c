// Play-script commands for the calendar clock and the analytics sinks: clock-shift moves the
// device clock the prizes count on, expect-analytics counts an event's lines in a sink.
#include <cmath>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/WallClock.h"
#include "kits/analyticsdk/AnalyticsSettings.h"
#include "kits/analyticsdk/AnalyticsSink.h"

namespace tarvelo {
namespace {

// Ten years either way is more than any wait or row of the game.
constexpr float kMostHours = 87600;

CommandResult ClockShift(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "clock-shift HOURS"); Failed(r)) return r;
  float hours = 0;
  if (!PlayScript::ParseFloat(line.words[1], hours) || !std::isfinite(hours) || std::fabs(hours) > kMostHours) {
    return CommandResult::Bad("clock-shift needs a number of hours from -87600 to 87600");
  }
  WallClock::Shift(static_cast<int64_t>(std::llround(static_cast<double>(hours) * 3600.0)));
  return CommandResult::Done();
}

CommandResult ExpectAnalytics(const ScriptLine& line) {
  if (auto r = Usage(line, 3, "expect-analytics events|app EVENT COUNT"); Failed(r)) return r;
  const std::string& service = line.words[1];
  if (service != "events" && service != "app") return CommandResult::Bad("expect-analytics: the service is events or app");
  long want = 0;
  if (!PlayScript::ParseInt(line.words[3], want) || want < 0) return CommandResult::Bad("expect-analytics needs a count of 0 or more");
  const std::string& event = line.words[2];
  long seen = 0;
  std::string names;
  for (const auto& record : ReadSinkRecords(AnalyticsSinkPath(service), AnalyticsSettings::Load().filesKept)) {
    const std::string name = record.value("name", "");
    seen += name == event ? 1 : 0;
    names += (names.empty() ? "" : ", ") + name;
  }
  if (seen == want) return CommandResult::Done();
  return CommandResult::Fail("\"" + event + "\" has " + std::to_string(seen) + " lines in the " + service + " sink, expected " +
                             std::to_string(want) + " (lines: " + (names.empty() ? "none" : names) + ")");
}

const CommandRegistrar kClockShift("clock-shift", ClockShift);
const CommandRegistrar kExpectAnalytics("expect-analytics", ExpectAnalytics);

}  // namespace
}  // namespace tarvelo
