/*
 * Sends run events and ad revenue to the app analytics service, and holds the conversions between
 * ad formats and their names. Revenue arrives through one AdRevenue listener, which sorts each
 * report by its source into the direct or the mediation path; either path tracks the ad event
 * first and then logs the same figures. The listener is added at creation and removed at
 * destruction.
 */
#include "game/analytics/AppEvents.h"

#include <cctype>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdRevenue.h"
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
  // Reached only by a value outside the cases above, such as one cast from a number.
  return "Unknown";
}

// The name a report gives a format the adapters name as text; the text itself when it is none.
std::string FormatName(const std::string& text) {
  AdFormat format = AdFormat::Banner;
  return ParseAdFormat(text, format) ? AdFormatName(format) : text;
}

// The mediation network reports its interstitials and rewarded videos.
AdEventKind MediationKind(const std::string& format) {
  // ParseAdFormat leaves this value alone for an unknown name, so such a report counts as an
  // interstitial. "AppOpen" does parse, but matches neither test below and ends as an interstitial
  // too.
  AdFormat parsed = AdFormat::Interstitial;
  ParseAdFormat(format, parsed);
  if (parsed == AdFormat::Rewarded) return AdEventKind::Reward;
  // The medium rectangle is counted as a banner.
  if (parsed == AdFormat::Banner || parsed == AdFormat::MREC) return AdEventKind::Banner;
  return AdEventKind::Interstitial;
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

// Compares the whole name in upper case, so "rewarded" matches and "rewarded video" does not. On
// false, format is left untouched; MediationKind relies on that for its default.
bool ParseAdFormat(const std::string& name, AdFormat& format) {
  std::string upper;
  // std::toupper is undefined for negative values other than EOF, so a char with its high bit set
  // must become unsigned first.
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    const char* name;
    AdFormat format;
  } names[] = {{"BANNER", AdFormat::Banner},   {"MREC", AdFormat::MREC},         {"INTERSTITIAL", AdFormat::Interstitial},
               {"REWARDED", AdFormat::Rewarded}, {"APPOPEN", AdFormat::AppOpen}};
  for (const auto& n : names) {
    if (upper == n.name) {
      format = n.format;
      return true;
    }
  }
  return false;
}

void AppEvents::OnCreated() {
  analytics_facade::Replace(Instance, this);
  // The listener holds a bare this, so it must be removed before the facade goes; OnDestroyed does
  // it with the id kept here.
  revenueListener_ = AdRevenue::Reported().AddListener([this](const AdRevenueReport& report) {
    if (report.source == AdRevenueReport::Source::Direct) {
      // The kind is fixed as Banner, while the report's own format still goes along as text and
      // appears in the tracked event and the log line.
      RevenueReport_Direct({report.valueMicros, report.currency}, {report.adUnit, report.format}, AdEventKind::Banner);
    } else {
      RevenueReport_Mediation({report.adUnit, report.networkName, report.placement, report.revenue},
                              MediationKind(report.format));
    }
  });
}

void AppEvents::OnDestroyed() {
  if (*revenueListener_ != 0) AdRevenue::Reported().RemoveListener(*revenueListener_);
  revenueListener_ = 0;
}

void AppEvents::OnFirstFrame() { DontDestroyOnLoad(&analytics_facade::RootOf(gameObject())); }

void AppEvents::OnApplicationQuit() { LogSessionEnd("session_end"); }

void AppEvents::LogFirstLaunchEvent() {
  // Only the key's presence counts; the text stored under it is not read here.
  if (Prefs::HasKey(kFirstSessionKey)) return;
  if (LogFirstLaunchEvent("launch_first_time")) Prefs::SetString(kFirstSessionKey, "true");
}

// Returns the service's answer, by which the overload above decides whether to store the marker.
bool AppEvents::LogFirstLaunchEvent(const std::string& value) { return AppAnalytics::LogEvent(value); }

void AppEvents::LogSessionStartEvent(const std::string& value) { AppAnalytics::LogEvent(value); }

void AppEvents::LogSessionEnd(const std::string& value) { AppAnalytics::LogEvent(value); }

void AppEvents::RevenueReport_Mediation(const MediationSdk::AdInfo& adInfo, AdEventKind adType) {
  AppAnalytics::TrackAdEvent(adType, adInfo.networkName, adInfo.placement, adInfo.revenue);
  std::ostringstream line;
  line << kMediationMarker << "===>adtype            " << KindName(adType) << "===>AdProvider        "
       << adInfo.networkName << "===>AdPlacement       " << adInfo.placement << "===>AdRevenue         "
       << adInfo.revenue;
  Log::Info(line.str());
}

double AppEvents::DirectRevenue(int64_t micros) {
  // 1,500,000 micros give 1.5. The count is rounded to single precision before the division, and
  // float holds each whole number only up to 16,777,216: 123,456,789 micros become 123,456,792
  // first. The final double keeps that rounding.
  return static_cast<double>(static_cast<float>(micros) / 1000000.0f);
}

void AppEvents::RevenueReport_Direct(const DirectSdk::AdValue& adValue, const AdImpressionData& data,
                                     AdEventKind adType) {
  const double revenue = DirectRevenue(adValue.valueMicros);
  const std::string format = FormatName(data.format);
  // The format name takes the argument where the mediation path passes the network's name, and the
  // ad unit the one where it passes the placement.
  AppAnalytics::TrackAdEvent(adType, format, data.adUnit, revenue);
  std::ostringstream line;
  line << kDirectMarker << "===>adtype       " << KindName(adType) << "===>AdUnit       " << data.adUnit
       << "===> AdFormate   " << format << "===> AdRevenue   " << revenue;
  Log::Info(line.str());
}

TARVELO_REGISTER(AppEvents) {}

}  // namespace tarvelo
