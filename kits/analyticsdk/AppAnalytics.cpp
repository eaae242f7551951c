/*
 * Builds JSON records for run events and ad revenue and appends them to one sink shared by the
 * whole process. Both logging calls end in WriteApp, which checks the two switches and then copies
 * the sink pointer under the mutex. Configure has to come before Initialise to have an effect,
 * since the settings are read when the sink is made.
 */
#include "kits/analyticsdk/AppAnalytics.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/Handle.h"
#include "kits/analyticsdk/AnalyticsRun.h"
#include "kits/analyticsdk/AnalyticsSink.h"

namespace tarvelo {
namespace {

struct AppService {
  std::mutex mutex;
  std::shared_ptr<AnalyticsSink> sink;
  std::optional<AnalyticsSettings> settings;
  std::atomic<bool> initialised{false};
  std::atomic<bool> collecting{true};
};

AppService& App() {
  static AppService service;
  return service;
}

bool WriteApp(const nlohmann::json& record) {
  AppService& s = App();
  if (!s.initialised.load() || !s.collecting.load()) return false;
  std::shared_ptr<AnalyticsSink> sink;
  {
    // The copied pointer keeps the sink alive through Append even if a reset drops the service's
    // own, and the mutex is not held during the write.
    std::lock_guard lock(s.mutex);
    sink = s.sink;
  }
  return sink && sink->Append(record);
}

[[maybe_unused]] const bool g_appServiceReset = [] {
  // Clearing the flag as well as the sink lets a later Initialise open a new one.
  RegisterStaticReset([] {
    AppService& s = App();
    std::lock_guard lock(s.mutex);
    s.sink.reset();
    s.settings.reset();
    s.initialised = false;
    s.collecting = true;
  });
  return true;
}();

}  // namespace

const char* AdEventKindName(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Interstitial: return "interstitial";
    case AdEventKind::Reward: return "reward";
    case AdEventKind::Banner: return "banner";
  }
  return "unknown";
}

void AppAnalytics::Configure(const AnalyticsSettings& settings) {
  std::lock_guard lock(App().mutex);
  App().settings = settings;
}

void AppAnalytics::Initialise() {
  AppService& s = App();
  if (s.initialised.load()) return;
  {
    std::lock_guard lock(s.mutex);
    const AnalyticsSettings settings = s.settings ? *s.settings : AnalyticsSettings::Load();
    // A negative maxBytes becomes 0 first; cast straight to size_t, -1 would turn into a huge
    // limit.
    s.sink = std::make_shared<AnalyticsSink>(AnalyticsSinkPath("app"), static_cast<size_t>(std::max(0, settings.maxBytes)),
                                             settings.filesKept);
  }
  // Set once the sink is in place, so a thread that reads true also finds the sink.
  s.initialised = true;
}

bool AppAnalytics::Initialised() { return App().initialised.load(); }

bool AppAnalytics::LogEvent(std::string_view name) { return WriteApp(analytics::Record(name)); }

bool AppAnalytics::TrackAdEvent(AdEventKind kind, std::string_view provider, std::string_view unit, double revenue) {
  nlohmann::json record = analytics::Record("ad_revenue");
  record["kind"] = AdEventKindName(kind);
  record["provider"] = std::string(provider);
  record["unit"] = std::string(unit);
  record["revenue"] = revenue;
  return WriteApp(record);
}

void AppAnalytics::SetCollectionEnabled(bool enabled) { App().collecting = enabled; }
bool AppAnalytics::CollectionEnabled() { return App().collecting.load(); }

}  // namespace tarvelo
