#include "engine/core/WallClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "engine/core/Handle.h"

namespace tarvelo {
namespace {

std::atomic<int64_t> g_wallShift{0};
// The device's milliseconds the clock stands at while held; INT64_MIN: running.
constexpr int64_t kRunning = INT64_MIN;
std::atomic<int64_t> g_heldAt{kRunning};

int64_t DeviceMillis() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}
// INT32_MIN: no fixed zone.
constexpr int kNoFixedZone = INT32_MIN;
std::atomic<int> g_fixedZone{kNoFixedZone};

const bool g_wallClockReset = [] {
  RegisterStaticReset([] { WallClock::Reset(); });
  return true;
}();

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

int64_t WallClock::NowMillis() {
  const int64_t held = g_heldAt.load();
  return (held == kRunning ? DeviceMillis() : held) + g_wallShift.load() * 1000;
}

void WallClock::Hold(bool held) {
  if (held == (g_heldAt.load() != kRunning)) return;
  if (held) {
    g_heldAt = DeviceMillis();
  } else {
    // Running again from where it stood: the time held is taken off.
    g_wallShift += (g_heldAt.load() - DeviceMillis()) / 1000;
    g_heldAt = kRunning;
  }
}

int64_t WallClock::Now() { return FloorDiv(NowMillis(), 1000); }

void WallClock::Shift(int64_t seconds) { g_wallShift += seconds; }
int64_t WallClock::ShiftSeconds() { return g_wallShift.load(); }

int WallClock::ZoneOffset(int64_t utc) {
  const int fixed = g_fixedZone.load();
  if (fixed != kNoFixedZone) return fixed;
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

void WallClock::FixZone(std::optional<int> offsetSeconds) { g_fixedZone = offsetSeconds.value_or(kNoFixedZone); }

int64_t WallClock::LocalDay(int64_t utc) { return FloorDiv(utc + ZoneOffset(utc), 86400); }

int64_t WallClock::LocalDayStart(int64_t day) {
  // The zone of the evening before, so a zone that changes at midnight is read on the right side.
  const int64_t guess = day * 86400 - ZoneOffset(day * 86400 - 3600);
  return guess;
}

void WallClock::Reset() {
  g_heldAt = kRunning;
  g_wallShift = 0;
  g_fixedZone = kNoFixedZone;
}

}  // namespace tarvelo
