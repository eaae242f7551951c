#include "game/analytics/AppEvents.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/analytics/FacadeRoot.h"

namespace tarvelo {
namespace {

// The adapters' stand-ins for the two ad SDKs, as the revenue lines name them.
constexpr const char* kMediationMarker = "[LocalMediationSdk]";
constexpr const char* kDirectMarker = "[LocalDirectSdk]";

const char* KindName(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Interstitial: return "Interstitial";
    case AdEventKind::Reward: return "Reward";
    case AdEventKind::Banner: return "Banner";
  }
  return "Unknown";
}

}  // namespace

SingleInstance<AppEvents> AppEvents::Instance;

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "Banner";
    case AdFormat::MREC: return "MREC";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::AppOpen: return "AppOpen";
  }
  return "Unknown";
}

void AppEvents::OnCreated() { analytics_facade::Replace(Instance, this); }

void AppEvents::OnFirstFrame() { DontDestroyOnLoad(&analytics_facade::RootOf(gameObject())); }

void AppEvents::OnApplicationQuit() { LogSessionEnd("session_end"); }

void AppEvents::LogFirstLaunchEvent() {
  if (Prefs::HasKey(kFirstSessionKey)) return;
  if (LogFirstLaunchEvent("launch_first_time")) Prefs::SetString(kFirstSessionKey, "true");
}

bool AppEvents::LogFirstLaunchEvent(const std::string& value) { return AppAnalytics::LogEvent(value); }

void AppEvents::LogSessionStartEvent(const std::string& value) { AppAnalytics::LogEvent(value); }

void AppEvents::LogSessionEnd(const std::string& value) { AppAnalytics::LogEvent(value); }

void AppEvents::RevenueReport_Mediation(const MediationAdInfo& adInfo, AdEventKind adType) {
  AppAnalytics::TrackAdEvent(adType, adInfo.networkName, adInfo.placement, adInfo.revenue);
  std::ostringstream line;
  line << kMediationMarker << "===>adtype            " << KindName(adType) << "===>AdProvider        "
       << adInfo.networkName << "===>AdPlacement       " << adInfo.placement << "===>AdRevenue         "
       << adInfo.revenue;
  Log::Info(line.str());
}

double AppEvents::DirectRevenue(int64_t micros) {
  return static_cast<double>(static_cast<float>(micros) / 1000000.0f);
}

void AppEvents::RevenueReport_Direct(const PaidAdValue& adValue, const AdImpressionData& data, AdEventKind adType) {
  const double revenue = DirectRevenue(adValue.valueMicros);
  AppAnalytics::TrackAdEvent(adType, AdFormatName(data.Format), data.AdUnit, revenue);
  std::ostringstream line;
  line << kDirectMarker << "===>adtype       " << KindName(adType) << "===>AdUnit       " << data.AdUnit
       << "===> AdFormate   " << AdFormatName(data.Format) << "===> AdRevenue   " << revenue;
  Log::Info(line.str());
}

TARVELO_REGISTER(AppEvents) {}

}  // namespace tarvelo
