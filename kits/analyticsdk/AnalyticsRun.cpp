/*
 * Gives each record of one process the same run id and the same leading fields, so its lines can
 * be told apart from other runs.
 */
#include "kits/analyticsdk/AnalyticsRun.h"

#include <cstdio>
#include <random>

#include "engine/core/WallClock.h"
#include "kits/analyticsdk/AnalyticsSink.h"

namespace tarvelo::analytics {

const std::string& RunId() {
  static const std::string id = [] {
    std::random_device device;
    const uint64_t value = (static_cast<uint64_t>(device()) << 32) ^ device();
    char text[20];
    // Padded with zeros, so a small value still gives sixteen digits.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return std::string(text);
  }();
  return id;
}

nlohmann::json Record(std::string_view name) {
  return {{"time", UtcStamp(WallClock::NowMillis())}, {"run", RunId()}, {"name", std::string(name)}};
}

}  // namespace tarvelo::analytics
