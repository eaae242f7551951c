#pragma once
// The thread an ad SDK delivers its callbacks on, and the clock it keeps time by.
//
// An SDK schedules its events (a load that completes, a video that ends) at a due time on the
// engine's unscaled clock; the frame loop publishes that clock once a frame (AdSdkClock). The
// worker runs each event once the clock passes its due time, on its own thread, in due order
// (ties in the order they were scheduled). An event may schedule more.
//
// Inline mode runs the events on the thread that advances the clock instead: tests drive a
// worker with a fake clock that way. With waiting on (headless runs), the frame that makes an
// event due waits until the thread has delivered it, so a run repeats exactly; a window does not
// wait.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tarvelo {

class SdkWorker {
 public:
  enum class Mode { Inline, Threaded };

  SdkWorker();
  ~SdkWorker();
  SdkWorker(const SdkWorker&) = delete;
  SdkWorker& operator=(const SdkWorker&) = delete;

  // Any thread: runs `event` once the clock reaches now + delay.
  void Schedule(double delay, std::function<void()> event);
  // The clock as last published.
  double Now() const;
  // Publishes the clock. Inline: runs what is due, here. Threaded: wakes the thread and, with
  // waiting on, returns once nothing due is left.
  void Advance(double now);
  // Drops what is waiting and sets the clock to 0 (a runtime reset); waits for an event that
  // is running to end.
  void Reset();

  void SetMode(Mode mode);
  Mode GetMode() const;
  void SetWaitForDelivery(bool wait);
  // True while the calling thread is this worker's thread.
  bool OnWorkerThread() const;
  size_t Pending() const;

 private:
  using Key = std::pair<double, uint64_t>;  // due time, order of scheduling
  void Loop();
  bool DueLocked() const;
  void StopThread();

  mutable std::mutex mutex_;
  std::condition_variable wake_;   // the thread: something may be due, or stop
  std::condition_variable idle_;   // Advance with waiting: nothing due is left
  std::map<Key, std::function<void()>> events_;
  uint64_t nextOrder_ = 0;
  double now_ = 0;
  bool running_ = false;  // an event is being run
  bool stop_ = false;
  bool wait_ = false;
  Mode mode_ = Mode::Inline;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace tarvelo
