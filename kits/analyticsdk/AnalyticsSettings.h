#pragma once
// How the analytics services keep their files, read from the resource "AnalyticsSettings"
// when a service starts (defaults when there is none). `checkStatus` lets a test or a build
// decide what the dependency check reports instead of checking.
#include <string>

namespace tarvelo {

enum class DependencyStatus { Available, SinkUnwritable, Unavailable };
// What the dependency check reports: its own finding, or a fixed status.
enum class CheckOverride { AsChecked, Available, SinkUnwritable, Unavailable };

struct AnalyticsSettings {
  int maxBytes = 1 << 20;  // a sink file's size before it is rotated
  int filesKept = 3;       // rotated files kept beside it
  CheckOverride checkStatus = CheckOverride::AsChecked;

  // The resource of the current content, else the defaults. Main thread.
  static AnalyticsSettings Load();
};

const char* DependencyStatusName(DependencyStatus status);

// The file of a service's sink under the data folder: "events" is analytics/events.jsonl.
// Main thread (it reads the data folder).
std::string AnalyticsSinkPath(const std::string& service);

}  // namespace tarvelo
