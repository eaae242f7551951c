/*
 * Moves a component between inactive and active and keeps the runtime's lists in step. Activate
 * either queues the first frame or, once that has run, lists the component directly; Deactivate
 * reverses it. Hooks may change the component's state, so flags are set before each hook and
 * checked again after it.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace tarvelo {

Component::~Component() {
  // Normally already unlisted when deactivated; this covers objects deleted with their scene.
  Runtime::UnlistComponent(*this);
  if (startedRoutine_) Runtime::StopRoutines(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) {
    Activate();
  } else {
    Deactivate();
  }
}

void Component::Activate() {
  if (active_ || destroyed_ || !owner_ || !owner_->activeInHierarchy()) return;
  if (!created_) {
    created_ = true;
    OnCreated();
    // OnCreated may have destroyed or deactivated the object; created_ stays set, so the hook is
    // not repeated.
    if (destroyed_ || !owner_->activeInHierarchy()) return;
  }
  if (!enabled_ || active_) return;
  active_ = true;
  OnActivated();
  if (!active_) return;
  if (started_) {
    Runtime::ListComponent(*this);
  } else {
    Runtime::QueueFirstFrame(*this);
  }
}

void Component::Deactivate() {
  if (!active_) return;
  active_ = false;
  Runtime::UnlistComponent(*this);
  OnDeactivated();
}

void Component::RunFirstFrame() {
  startQueued_ = false;
  // If deactivated while queued, started_ stays false and the next Activate queues it again.
  if (started_ || !active_) return;
  started_ = true;
  OnFirstFrame();
  if (active_) Runtime::ListComponent(*this);
}

void Component::OnFrame() {
  hasFrame_ = false;
  Runtime::UnlistFrame(*this);
}

void Component::OnAfterFrame() {
  hasAfterFrame_ = false;
  Runtime::UnlistAfterFrame(*this);
}

void Component::OnPhysicsStep() {
  hasPhysics_ = false;
  Runtime::UnlistPhysics(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
  // Lets the destructor skip StopRoutines for components that never started one.
  startedRoutine_ = true;
  return Runtime::StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { Runtime::StopRoutine(id); }
void Component::StopAllRoutines() { Runtime::StopRoutines(*this); }

}  // namespace tarvelo
