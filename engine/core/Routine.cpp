/*
 * Each started routine gets a heap slot, found by id, and runs at once to its first wait. A wait
 * writes its kind and deadline into the coroutine's promise; RunRoutines later tests these and
 * resumes the slots that are ready. Ending a slot destroys its coroutine but leaves the entry in
 * place until SweepRoutines removes it, so stopping a routine in the middle of a pass does not
 * disturb the list being walked.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Time.h"

namespace tarvelo {

void Routine::promise_type::unhandled_exception() {
  // Game code does not throw; a routine that does is ended and logged, never resumed.
  try {
    // Swallowing the exception lets the coroutine reach its final suspend, so ResumeSlot sees it
    // as done and destroys it.
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Info("routine stopped by an exception: ", e.what());
  } catch (...) {
    Log::Info("routine stopped by an exception");
  }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  const RoutineId id = Runtime::StartChildRoutine(parent.promise().owner, child->Release());
  // The child has already run to its first wait. If it finished without waiting, false lets the
  // parent continue at once instead of suspending.
  if (Runtime::RoutineDone(id)) return false;
  parent.promise().wait = WaitKind::Child;
  parent.promise().childId = id;
  return true;
}

namespace Wait {
void Awaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  p.frame = Time::FrameCount();
  p.condition = std::move(condition);
  if (kind == WaitKind::Seconds) p.until = Time::TimeSinceStart() + amount;
  if (kind == WaitKind::RealSeconds) p.until = Time::RealTimeSinceStart() + amount;
}
}  // namespace Wait

// ---- running routines ----

namespace internal {
namespace {

void ResumeSlot(RoutineSlot& slot) {
  if (slot.finished || slot.stop) return;
  // A coroutine must not be destroyed while it executes, so DestroySlot only sets stop while this
  // flag is up, and the slot is destroyed after resume returns.
  slot.running = true;
  slot.handle.resume();
  slot.running = false;
  if (slot.handle.done() || slot.stop) DestroySlot(slot);
}

bool SlotReady(const RoutineSlot& slot, bool endOfFrame) {
  const auto& p = slot.handle.promise();
  // Keeps a routine from resuming in the frame it began waiting, so even Seconds(0) takes a frame.
  // EndOfFrame and Child waits skip this test and can finish in the same frame.
  const bool later = Time::FrameCount() > p.frame;
  switch (p.wait) {
    case WaitKind::EndOfFrame:
      return endOfFrame;
    case WaitKind::Child:
      return !endOfFrame && Runtime::RoutineDone(p.childId);
    case WaitKind::None:
    case WaitKind::NextFrame:
      return !endOfFrame && later;
    case WaitKind::Seconds:
      // A wait of 0.5 begun at 2.0 is due at 2.5. The small tolerance stops a clock that rounds
      // just below 2.5 from costing another frame.
      return !endOfFrame && later && Time::TimeSinceStart() + 1e-9 >= p.until;
    case WaitKind::RealSeconds:
      return !endOfFrame && later && Time::RealTimeSinceStart() + 1e-9 >= p.until;
    case WaitKind::Until:
      return !endOfFrame && later && (!p.condition || p.condition());
  }
  return false;
}

}  // namespace

void DestroySlot(RoutineSlot& slot) {
  if (slot.finished) return;
  if (slot.running) {
    slot.stop = true;  // ended when it next suspends
    return;
  }
  // Set before the frame is destroyed, so a destructor inside it that stops this routine again
  // finds nothing to do.
  slot.finished = true;
  auto& promise = slot.handle.promise();
  // Read now because the promise goes with the frame. A child must be stopped too, or it would run
  // on with no parent waiting.
  const RoutineId child = promise.wait == WaitKind::Child ? promise.childId : 0;
  slot.handle.destroy();
  slot.handle = {};
  if (child) Runtime::StopRoutine(child);
}

void RunRoutines(bool endOfFrame) {
  auto& s = State();
  // Routines started during this pass already ran to their first wait.
  const size_t count = s.routines.size();
  // Indexed, because a resumed routine may start others and the vector may reallocate; the slots
  // themselves stay put on the heap.
  for (size_t i = 0; i < count && i < s.routines.size(); ++i) {
    RoutineSlot& slot = *s.routines[i];
    if (slot.finished || slot.running) continue;
    if (SlotReady(slot, endOfFrame)) ResumeSlot(slot);
  }
}

void SweepRoutines() {
  auto& s = State();
  std::erase_if(s.routines, [&](const std::unique_ptr<RoutineSlot>& slot) {
    if (!slot->finished) return false;
    s.routineById.erase(slot->id);
    return true;
  });
}

RoutineId RegisterRoutine(Component* owner, Routine::Handle handle) {
  auto& s = State();
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = s.nextRoutineId++;
  slot->handle = handle;
  slot->owner = owner;
  handle.promise().owner = owner;
  RoutineSlot* raw = slot.get();
  s.routineById[raw->id] = raw;
  s.routines.push_back(std::move(slot));
  // Registered before its first run, so the routine can already be stopped through its owner. The
  // id returned may belong to a routine that has finished.
  ResumeSlot(*raw);
  return raw->id;
}

void ResetRoutines() {
  auto& s = State();
  for (auto& slot : s.routines) DestroySlot(*slot);
  s.routines.clear();
  s.routineById.clear();
}

}  // namespace internal

RoutineId Runtime::StartRoutine(Component& owner, Routine routine) {
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Info("routine not started: \"", owner.gameObject().name, "\" is inactive");
    return 0;
  }
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  return internal::RegisterRoutine(&owner, handle);
}

RoutineId Runtime::StartChildRoutine(Component* owner, Routine::Handle handle) {
  if (!handle) return 0;
  return internal::RegisterRoutine(owner, handle);
}

void Runtime::StopRoutine(RoutineId id) {
  auto& s = internal::State();
  auto it = s.routineById.find(id);
  if (it != s.routineById.end()) internal::DestroySlot(*it->second);
}

void Runtime::StopRoutines(Component& owner) {
  for (auto& slot : internal::State().routines) {
    if (slot->owner == &owner) internal::DestroySlot(*slot);
  }
}

bool Runtime::RoutineDone(RoutineId id) {
  auto& s = internal::State();
  auto it = s.routineById.find(id);
  // An id already swept counts as done, so a parent still resumes after its child's slot is gone.
  return it == s.routineById.end() || it->second->finished;
}

}  // namespace tarvelo
