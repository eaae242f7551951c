#include "kits/adsdk/LocalSdkBase.h"

#include <cmath>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"

namespace tarvelo {
namespace {

struct SdkList {
  std::vector<LocalSdkBase*> sdks;
  uint64_t seed = std::random_device{}();
  SdkWorker::Mode mode = SdkWorker::Mode::Inline;
  bool wait = false;
};

SdkList& List() {
  static SdkList* list = new SdkList;  // never destroyed: the SDKs live for the whole run
  return *list;
}

// Mixing in the name gives two SDKs different streams from one seed.
uint64_t SeedFor(const std::string& name) { return List().seed ^ std::hash<std::string>{}(name); }

// The whole text must be a number: "0.5x" fails because parsing stops at the x, and isfinite
// refuses "nan". `out` is written even when the result is false.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out) && out >= lo && out <= hi;
}

}  // namespace

LocalSdkBase::LocalSdkBase(std::string resourceName)
    : resourceName_(std::move(resourceName)), rng_(SeedFor(resourceName_)) {
  List().sdks.push_back(this);
  worker_.SetMode(List().mode);
  worker_.SetWaitForDelivery(List().wait);
  // The list and this reset hook both keep `this` and nothing here takes it out again, so the
  // object must live as long as they are used.
  RegisterStaticReset([this] { ResetState(); });
}

const std::vector<LocalSdkBase*>& LocalSdkBase::All() { return List().sdks; }

void LocalSdkBase::SeedAll(uint64_t seed) {
  List().seed = seed;
  for (LocalSdkBase* sdk : List().sdks) {
    std::lock_guard lock(sdk->mutex_);
    sdk->rng_.seed(SeedFor(sdk->resourceName_));
  }
}

void LocalSdkBase::SetThreading(SdkWorker::Mode mode, bool waitForDelivery) {
  List().mode = mode;
  List().wait = waitForDelivery;
  for (LocalSdkBase* sdk : List().sdks) {
    sdk->worker_.SetMode(mode);
    sdk->worker_.SetWaitForDelivery(waitForDelivery);
  }
}

void LocalSdkBase::ResetBase() {
  // Comes before the lock: Reset waits for a running event, and one that needed mutex_ would never
  // end if it were held here.
  worker_.Reset();
  std::lock_guard lock(mutex_);
  settings_ = {};
  settingsRead_ = false;
  failNext_.clear();
  rng_.seed(SeedFor(resourceName_));
}

void LocalSdkBase::UseSettings(AdSdkSettings settings) {
  std::lock_guard lock(mutex_);
  settings_ = std::move(settings);
  settingsRead_ = true;
}

AdSdkSettings LocalSdkBase::Settings() {
  std::lock_guard lock(mutex_);
  EnsureSettingsLocked();
  return settings_;
}

void LocalSdkBase::EnsureSettingsLocked() {
  if (settingsRead_) return;
  // Set before the read, so a missing resource warns once and is not tried again until a reset.
  settingsRead_ = true;
  // Content is read on the main thread: every SDK call that reaches here comes from there.
  if (const AdSdkSettings* read = LoadResource<AdSdkSettings>(resourceName_)) {
    settings_ = *read;
  } else {
    Log::Warn("ad SDK settings \"", resourceName_, "\" are missing: every ad unit is unknown");
  }
}

double LocalSdkBase::DrawLocked() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

size_t LocalSdkBase::DrawIndexLocked(size_t count) {
  // Leaves the stream unmoved, and keeps count - 1 from wrapping at zero.
  if (count <= 1) return 0;
  return std::uniform_int_distribution<size_t>(0, count - 1)(rng_);
}

bool LocalSdkBase::TakeForcedFailureLocked(const std::string& unit, std::string& error) {
  auto found = failNext_.find(unit);
  if (found == failNext_.end()) return false;
  error = found->second;
  failNext_.erase(found);
  return true;
}

bool LocalSdkBase::Adjust(const std::string& unit, const std::string& key, const std::string& value,
                          std::string& error) {
  std::lock_guard lock(mutex_);
  EnsureSettingsLocked();
  AdUnitSettings* u = settings_.Unit(unit);
  if (!u) {
    error = "no ad unit \"" + unit + "\"";
    return false;
  }
  if (key == "fail") {
    if (value.empty()) {
      error = "fail needs an error text";
      return false;
    }
    // A second "fail" before the next load replaces the first text.
    failNext_[unit] = value;
    return true;
  }
  struct Number {
    const char* key;
    float* field;
    double lo, hi;
  };
  // The pointers lead into settings_, so they hold only under the lock. "fill" with "0.25" stores
  // 0.25; "1.5" is refused and the old value stays.
  const Number numbers[] = {
      {"fill", &u->fill, 0, 1},           {"delay", &u->loadDelay, 0, 600},   {"displayFail", &u->displayFailShare, 0, 1},
      {"video", &u->videoLength, 0, 600}, {"closeDelay", &u->closeDelay, 0, 600}, {"refresh", &u->refresh, 0, 3600},
  };
  for (const Number& n : numbers) {
    if (key != n.key) continue;
    double v = 0;
    if (!ParseNumber(value, n.lo, n.hi, v)) {
      error = key + " takes a number from " + std::to_string(static_cast<int>(n.lo)) + " to " +
              std::to_string(static_cast<int>(n.hi)) + ", not \"" + value + "\"";
      return false;
    }
    *n.field = static_cast<float>(v);
    return true;
  }
  error = "no ad setting \"" + key + "\" (fill, delay, fail, displayFail, video, closeDelay, refresh)";
  return false;
}

}  // namespace tarvelo
