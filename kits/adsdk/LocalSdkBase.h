#pragma once
// What the two local stand-in SDKs share: their settings resource, their own thread and clock,
// their own random stream, and the changes a play script makes to a unit for the rest of a run.
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "kits/adsdk/AdSdkSettings.h"
#include "kits/adsdk/SdkWorker.h"

namespace tarvelo {

class LocalSdkBase {
 public:
  explicit LocalSdkBase(std::string resourceName);
  virtual ~LocalSdkBase() = default;
  LocalSdkBase(const LocalSdkBase&) = delete;
  LocalSdkBase& operator=(const LocalSdkBase&) = delete;

  SdkWorker& Worker() { return worker_; }
  // Main thread: the settings from the resource (read on first use), or these in their place
  // (tests).
  void UseSettings(AdSdkSettings settings);
  AdSdkSettings Settings();
  // Changes one setting of a unit for the rest of the run: "fill", "delay" (load delay),
  // "fail" (the next load fails with VALUE as its error), "displayFail" (share), "video"
  // (video length), "closeDelay", "refresh". False with the reason when it cannot.
  bool Adjust(const std::string& unit, const std::string& key, const std::string& value, std::string& error);

  // Every stand-in made so far (the clock advances them all).
  static const std::vector<LocalSdkBase*>& All();
  // The seed of the stand-ins' own random streams (the run's seed); each SDK mixes in its name.
  static void SeedAll(uint64_t seed);
  // How every stand-in delivers, made now or later: on its own thread (a run of the game), and
  // then whether the frame waits for what fell due (headless runs), or on the thread that
  // advances the clock (tests, the default).
  static void SetThreading(SdkWorker::Mode mode, bool waitForDelivery);

 protected:
  // Back to the start (a runtime reset): nothing queued, nothing loaded, settings read again.
  virtual void ResetState() = 0;
  void ResetBase();
  // With mutex_ held.
  void EnsureSettingsLocked();
  double DrawLocked();  // 0..1
  size_t DrawIndexLocked(size_t count);
  // The error the next load of `unit` must fail with, if a script asked for one (consumed).
  bool TakeForcedFailureLocked(const std::string& unit, std::string& error);

  mutable std::mutex mutex_;
  AdSdkSettings settings_;
  bool settingsRead_ = false;
  std::string resourceName_;
  std::mt19937_64 rng_;
  std::map<std::string, std::string> failNext_;
  SdkWorker worker_;
};

}  // namespace tarvelo
