#include "engine/core/Notice.h"

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tarvelo {
namespace {

struct NoticeState {
  std::vector<Notice> history;
  std::vector<size_t> shown;  // indices into history of the ones that may still be up
};

NoticeState& S() { return ResettingStatic<NoticeState>(); }

bool Up(const Notice& n, double now) { return now < n.until; }

constexpr size_t kHistoryLimit = 1000;

}  // namespace

void Notices::Show(const std::string& text, double seconds) {
  NoticeState& s = S();
  const double now = Time::RealTimeSinceStart();
  for (size_t i : s.shown) {
    Notice& n = s.history[i];
    if (n.text == text && Up(n, now)) {
      n.until = std::max(n.until, now + seconds);
      return;
    }
  }
  if (s.history.size() >= kHistoryLimit) {
    // A cause that comes and goes all day must not grow this without end: the older half goes.
    const size_t drop = kHistoryLimit / 2;
    s.history.erase(s.history.begin(), s.history.begin() + static_cast<long>(drop));
    std::erase_if(s.shown, [&](size_t i) { return i < drop; });
    for (size_t& i : s.shown) i -= drop;
  }
  s.history.push_back({text, now, now + seconds, Time::FrameCount()});
  s.shown.push_back(s.history.size() - 1);
  Log::Info("Notice: ", text);
}

std::vector<Notice> Notices::Current() {
  NoticeState& s = S();
  const double now = Time::RealTimeSinceStart();
  std::erase_if(s.shown, [&](size_t i) { return !Up(s.history[i], now); });
  std::vector<Notice> up;
  for (size_t i : s.shown) up.push_back(s.history[i]);
  return up;
}

const std::vector<Notice>& Notices::History() { return S().history; }

void Notices::Clear() { S() = NoticeState{}; }

}  // namespace tarvelo
