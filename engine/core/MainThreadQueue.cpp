/*
 * Callbacks from any thread are queued under one mutex, and Drain swaps the whole batch out before
 * running it, so actions never run while the lock is held. Queue builds the shared state and
 * registers its reset on first use.
 */
#include "engine/core/MainThreadQueue.h"

#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/Handle.h"

namespace tarvelo {
namespace {

struct QueueState {
  std::mutex mutex;
  std::deque<std::function<void()>> actions;
};

QueueState& Queue() {
  static QueueState state;
  [[maybe_unused]] static const bool registered = [] {
    RegisterStaticReset([] { MainThreadQueue::Clear(); });
    return true;
  }();
  return state;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
  if (!action) return;
  auto& q = Queue();
  std::lock_guard lock(q.mutex);
  q.actions.push_back(std::move(action));
}

size_t MainThreadQueue::Drain() {
  std::deque<std::function<void()>> due;
  {
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    due.swap(q.actions);
  }
  // Run outside the lock: an action may post again.
  for (auto& action : due) action();
  return due.size();
}

size_t MainThreadQueue::Pending() {
  auto& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.actions.size();
}

void MainThreadQueue::Clear() {
  // Declared outside the locked block so the actions are destroyed after unlocking; a captured
  // object's destructor may then call Post without deadlocking on the mutex.
  std::deque<std::function<void()>> dropped;
  {
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    dropped.swap(q.actions);
  }
}

}  // namespace tarvelo
