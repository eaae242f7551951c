#pragma once
// The first analytics service: named events, each with at most one text parameter, written to
// the sink analytics/events.jsonl. Collection is off until SetCollectionEnabled(true); events
// logged while it is off are dropped. The dependency check looks, off the main thread, whether
// the sink's folder can be written, and hands its status to the main thread. The crash
// reporter, once set to report uncaught exceptions as fatal, writes a "fatal" record before the
// process ends as it would have.
#include <functional>
#include <string_view>

#include "kits/analyticsdk/AnalyticsSettings.h"

namespace tarvelo {

class EventAnalytics {
 public:
  // true when the event was written. Safe from any thread.
  static bool LogEvent(std::string_view name);
  static bool LogEvent(std::string_view name, std::string_view param, std::string_view value);

  // Main thread: starts the check; `then` runs on the main thread (drained at the start of a
  // frame) with the status. A second check waits for the first.
  static void CheckDependencies(std::function<void(DependencyStatus)> then);

  // Main thread: the first switch on opens the sink in the data folder of that moment.
  static void SetCollectionEnabled(bool enabled);
  static bool CollectionEnabled();

  static void SetReportUncaughtAsFatal(bool fatal);
  static bool ReportsUncaughtAsFatal();

  // The sink's settings (tests; otherwise read from the resource when collection starts).
  static void Configure(const AnalyticsSettings& settings);
};

}  // namespace tarvelo
