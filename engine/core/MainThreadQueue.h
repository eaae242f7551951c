#pragma once
// Actions handed to the main thread from any other thread (an SDK's callback thread, a worker).
// Our log, handles, routines, tweens and the settings store are main-thread only, so a callback
// that arrives elsewhere posts what it has to do here; the frame runs the actions at its start,
// in the order they were posted.
#include <cstddef>
#include <functional>

namespace tarvelo {

class MainThreadQueue {
 public:
  // Safe from any thread.
  static void Post(std::function<void()> action);
  // Main thread: runs the actions posted before the call, oldest first, and returns how many
  // ran. An action posted while they run (by one of them or by another thread) waits for the
  // next drain, so a callback that posts again cannot hold the frame.
  static size_t Drain();
  // Safe from any thread.
  static size_t Pending();
  // Drops what is waiting (a runtime reset: the actions may name objects that are gone).
  static void Clear();
};

}  // namespace tarvelo
