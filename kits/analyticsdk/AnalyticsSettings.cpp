/*
 * Supplies the analytics services with their file limits, sink path and status names, and
 * registers the settings type and its enum under the names that content uses.
 */
#include "kits/analyticsdk/AnalyticsSettings.h"

#include "engine/core/Application.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"

namespace tarvelo {

AnalyticsSettings AnalyticsSettings::Load() {
  const AnalyticsSettings* stored = LoadResource<AnalyticsSettings>("AnalyticsSettings");
  // Returns a copy, so a service keeps its values if the content changes later.
  return stored ? *stored : AnalyticsSettings{};
}

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::SinkUnwritable: return "SinkUnwritable";
    case DependencyStatus::Unavailable: return "Unavailable";
  }
  return "Unknown";
}

std::string AnalyticsSinkPath(const std::string& service) {
  return Application::DataFolder() + "/analytics/" + service + ".jsonl";
}

// The names follow the order of the enum's values; keep both in step.
TARVELO_ENUM(CheckOverride, "AsChecked", "Available", "SinkUnwritable", "Unavailable");
TARVELO_REGISTER(AnalyticsSettings) { TARVELO_FIELDS(maxBytes, filesKept, checkStatus); }

}  // namespace tarvelo
