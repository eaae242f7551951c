/*
 * Runs scheduled events in due order against a clock that Advance sets. The queue, clock and flags
 * are shared under mutex_, which is released while an event runs so that the event can call
 * Schedule.
 */
#include "kits/adsdk/SdkWorker.h"

namespace tarvelo {

SdkWorker::SdkWorker() = default;

SdkWorker::~SdkWorker() { StopThread(); }

void SdkWorker::Schedule(double delay, std::function<void()> event) {
  if (!event) return;
  {
    std::lock_guard lock(mutex_);
    // A negative delay counts as zero. Two events due at 2.0 with orders 4 and 5 run as 4, then 5.
    events_.emplace(Key{now_ + (delay > 0 ? delay : 0), nextOrder_++}, std::move(event));
  }
  wake_.notify_one();
}

double SdkWorker::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool SdkWorker::DueLocked() const { return !events_.empty() && events_.begin()->first.first <= now_; }

void SdkWorker::Advance(double now) {
  std::unique_lock lock(mutex_);
  // The clock never runs backwards here; only Reset lowers it.
  if (now > now_) now_ = now;
  if (mode_ == Mode::Inline) {
    // Checked afresh each time, so an event scheduled with no delay by another event runs in this
    // same call.
    while (DueLocked()) {
      auto first = events_.begin();
      auto event = std::move(first->second);
      events_.erase(first);
      running_ = true;
      lock.unlock();
      event();
      lock.lock();
      running_ = false;
    }
    return;
  }
  if (!thread_.joinable()) {
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
  }
  wake_.notify_one();
  if (wait_) idle_.wait(lock, [this] { return !DueLocked() && !running_; });
}

void SdkWorker::Loop() {
  std::unique_lock lock(mutex_);
  threadId_ = std::this_thread::get_id();
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || DueLocked(); });
    if (stop_) return;
    auto first = events_.begin();
    auto event = std::move(first->second);
    events_.erase(first);
    running_ = true;
    lock.unlock();
    event();
    lock.lock();
    running_ = false;
    if (!DueLocked()) idle_.notify_all();
  }
}

void SdkWorker::Reset() {
  std::unique_lock lock(mutex_);
  // An event must not call Reset on its own worker: it would wait for itself to end.
  idle_.wait(lock, [this] { return !running_; });
  events_.clear();
  now_ = 0;
  idle_.notify_all();
}

void SdkWorker::StopThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  threadId_ = {};
  stop_ = false;
}

void SdkWorker::SetMode(Mode mode) {
  // Joins before taking the lock, since Loop needs mutex_ to see stop_. Events still queued stay
  // for a later Advance.
  if (mode == Mode::Inline) StopThread();
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

SdkWorker::Mode SdkWorker::GetMode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void SdkWorker::SetWaitForDelivery(bool wait) {
  std::lock_guard lock(mutex_);
  wait_ = wait;
}

bool SdkWorker::OnWorkerThread() const {
  std::lock_guard lock(mutex_);
  return threadId_ == std::this_thread::get_id();
}

size_t SdkWorker::Pending() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

}  // namespace tarvelo
