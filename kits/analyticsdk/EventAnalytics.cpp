/*
 * Turns named events into JSON records and appends them to a shared sink while collection is on.
 * SetCollectionEnabled opens the sink under the mutex before it raises the atomic flag, and Write
 * tests that flag before it takes its own reference to the sink. The dependency check runs on a
 * thread held by the service and posts its result to the main thread queue. Reporting of uncaught
 * exceptions swaps the process's terminate handler, and its fatal record takes the same path as
 * other events.
 */
#include "kits/analyticsdk/EventAnalytics.h"

#include <unistd.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "kits/analyticsdk/AnalyticsRun.h"
#include "kits/analyticsdk/AnalyticsSink.h"

namespace tarvelo {
namespace {

struct EventService {
  std::mutex mutex;  // guards sink and settings against a thread that logs while they change
  std::shared_ptr<AnalyticsSink> sink;
  AnalyticsSettings settings;
  // True once settings were given by Configure or loaded, so a load happens at most once and does
  // not replace given ones.
  bool configured = false;
  std::atomic<bool> collecting{false};
  std::atomic<bool> fatal{false};
  // The handler ReportUncaught took over from: called after the fatal record, and put back when
  // reporting is switched off.
  std::terminate_handler previous = nullptr;
  std::thread check;

  // The check's thread ends within moments; a run that quits first waits for it.
  ~EventService() {
    // Destroying a std::thread that is still joinable would call std::terminate.
    if (check.joinable()) check.join();
  }
};

EventService& Service() {
  static EventService service;
  return service;
}

std::shared_ptr<AnalyticsSink> CurrentSink() {
  EventService& s = Service();
  std::lock_guard lock(s.mutex);
  return s.sink;
}

bool Write(const nlohmann::json& record) {
  if (!Service().collecting.load()) return false;
  const std::shared_ptr<AnalyticsSink> sink = CurrentSink();
  return sink && sink->Append(record);
}

// Writes the fatal record, then ends the process as the handler before ours would have.
[[noreturn]] void ReportUncaught() {
  std::string what = "unknown exception";
  // Null when terminate was called with no exception in flight; the text then stays "unknown
  // exception", as it does for a thrown type not derived from std::exception.
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  nlohmann::json record = analytics::Record("fatal");
  record["params"] = {{"exception", what}};
  // Subject to the collection switch like other records: with it off nothing is written, but the
  // process still ends the same way.
  Write(record);
  std::terminate_handler previous = Service().previous;
  if (previous) previous();
  // Reached when there was no earlier handler or it returned, which a noreturn function must not
  // do.
  std::abort();
}

// Whether a file can be made in the sink's folder: what the service needs to keep its events.
DependencyStatus CheckSinkFolder(const std::string& sinkPath) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(sinkPath).parent_path();
  // The error code form does not throw on failure. Its result is not read, because the directory
  // test below settles the matter, also for a folder that was already there.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return DependencyStatus::SinkUnwritable;
  return ::access(folder.c_str(), W_OK) == 0 ? DependencyStatus::Available : DependencyStatus::SinkUnwritable;
}

void ResetService() {
  EventService& s = Service();
  if (s.check.joinable()) s.check.join();
  EventAnalytics::SetReportUncaughtAsFatal(false);
  std::lock_guard lock(s.mutex);
  s.collecting = false;
  s.sink.reset();
  s.settings = {};
  s.configured = false;
}

[[maybe_unused]] const bool g_eventServiceReset = [] {
  RegisterStaticReset(ResetService);
  return true;
}();

}  // namespace

bool EventAnalytics::LogEvent(std::string_view name) { return Write(analytics::Record(name)); }

bool EventAnalytics::LogEvent(std::string_view name, std::string_view param, std::string_view value) {
  nlohmann::json record = analytics::Record(name);
  record["params"] = {{std::string(param), std::string(value)}};
  return Write(record);
}

// Dropping the sink means events are lost, even with collection on, until
// SetCollectionEnabled(true) is called again.
void EventAnalytics::Configure(const AnalyticsSettings& settings) {
  EventService& s = Service();
  std::lock_guard lock(s.mutex);
  s.settings = settings;
  s.configured = true;
  s.sink.reset();  // the next switch on opens it with these settings
}

void EventAnalytics::CheckDependencies(std::function<void(DependencyStatus)> then) {
  EventService& s = Service();
  {
    std::lock_guard lock(s.mutex);
    if (!s.configured) {
      s.settings = AnalyticsSettings::Load();
      s.configured = true;
    }
  }
  const CheckOverride fixed = s.settings.checkStatus;
  const std::string path = AnalyticsSinkPath("events");
  // Assigning to a joinable thread would end the process, so the caller blocks here until the
  // earlier check is done.
  if (s.check.joinable()) s.check.join();
  // The thread works on its own copies of the override and path, so it needs neither the service
  // nor its mutex.
  s.check = std::thread([fixed, path, then = std::move(then)]() mutable {
    DependencyStatus status = DependencyStatus::Available;
    switch (fixed) {
      case CheckOverride::AsChecked: status = CheckSinkFolder(path); break;
      case CheckOverride::Available: status = DependencyStatus::Available; break;
      case CheckOverride::SinkUnwritable: status = DependencyStatus::SinkUnwritable; break;
      case CheckOverride::Unavailable: status = DependencyStatus::Unavailable; break;
    }
    MainThreadQueue::Post([status, then = std::move(then)] {
      if (then) then(status);
    });
  });
}

void EventAnalytics::SetCollectionEnabled(bool enabled) {
  EventService& s = Service();
  if (enabled) {
    std::lock_guard lock(s.mutex);
    if (!s.configured) {
      s.settings = AnalyticsSettings::Load();
      s.configured = true;
    }
    // Switching off leaves the sink in place, so switching on again goes on with the same one.
    if (!s.sink) {
      s.sink = std::make_shared<AnalyticsSink>(AnalyticsSinkPath("events"), static_cast<size_t>(std::max(0, s.settings.maxBytes)),
                                               s.settings.filesKept);
    }
  }
  // Raised after the sink exists, so a thread that sees collection on does not find it missing.
  s.collecting = enabled;
}

bool EventAnalytics::CollectionEnabled() { return Service().collecting.load(); }

void EventAnalytics::SetReportUncaughtAsFatal(bool fatal) {
  EventService& s = Service();
  // Without this a second call with true would save ReportUncaught as its own previous handler,
  // and it would then call itself without end.
  if (fatal == s.fatal.load()) return;
  s.fatal = fatal;
  if (fatal) {
    s.previous = std::set_terminate(ReportUncaught);
  } else {
    std::set_terminate(s.previous);
    s.previous = nullptr;
  }
}

bool EventAnalytics::ReportsUncaughtAsFatal() { return Service().fatal.load(); }

}  // namespace tarvelo
