/*
 * Records in a routine's promise what it waits for; the runtime's passes read that record to
 * decide when to resume it.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace tarvelo {

void Routine::promise_type::unhandled_exception() {
  // Game code does not throw; a routine that does is ended and logged, never resumed.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Info("routine stopped by an exception: ", e.what());
  } catch (...) {
    Log::Info("routine stopped by an exception");
  }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  const RoutineId id = Runtime::StartChildRoutine(parent.promise().owner, child->Release());
  // The child has already run to its first wait. If it ended there, returning false lets the
  // parent go on at once.
  if (Runtime::RoutineDone(id)) return false;
  parent.promise().wait = WaitKind::Child;
  parent.promise().childId = id;
  return true;
}

namespace Wait {
void Awaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  // The runtime compares this with the current frame, so even Seconds(0) waits for a later one.
  p.frame = Time::FrameCount();
  p.condition = std::move(condition);
  if (kind == WaitKind::Seconds) p.until = Time::TimeSinceStart() + amount;
  if (kind == WaitKind::RealSeconds) p.until = Time::RealTimeSinceStart() + amount;
}
}  // namespace Wait

}  // namespace tarvelo
