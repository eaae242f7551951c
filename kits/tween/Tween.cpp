/*
 * A tween waits out its delay, calls begin once to read the start value, then hands apply the
 * eased fraction each frame. Finish closes both a normal run and a completing Kill.
 */
#include "kits/tween/Tween.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tarvelo {

Tween::Tween(float duration, std::function<void()> begin, std::function<void(float)> apply)
    : duration_(std::max(0.0f, duration)),
      begin_(std::move(begin)),
      apply_(std::move(apply)),
      madeInFrame_(Time::FrameCount()) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  realTime_ = realTime;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  onComplete_ = std::move(action);
  return *this;
}

Tween& Tween::SetLink(GameObject* object) {
  link_ = object;
  linked_ = object != nullptr;
  return *this;
}

void Tween::Kill(bool complete) {
  if (!active_) return;
  // A linked tween whose object is gone is only switched off, since its callbacks may use that
  // object.
  if (complete && !(linked_ && !link_)) {
    if (!started_ && begin_) begin_();
    started_ = true;
    elapsed_ = duration_;
    Finish();
    return;
  }
  active_ = false;
}

void Tween::Advance(float gameDt, float realDt) {
  if (!active_) return;
  if (linked_ && !link_) {
    active_ = false;
    return;
  }
  if (Time::FrameCount() == madeInFrame_) return;
  float dt = realTime_ ? realDt : gameDt;
  if (!started_) {
    if (waited_ + dt < delay_) {
      waited_ += dt;
      return;
    }
    // Time beyond the delay goes into the motion: with delay 0.5, waited 0.48 and dt 0.05, elapsed
    // gets 0.03.
    dt -= delay_ - waited_;
    waited_ = delay_;
    started_ = true;
    if (begin_) begin_();
  }
  elapsed_ = std::min(duration_, elapsed_ + dt);
  // A zero duration always ends here, so the division below is never by zero.
  if (elapsed_ >= duration_) {
    Finish();
  } else if (apply_) {
    apply_(Evaluate(ease_, elapsed_ / duration_));
  }
}

void Tween::Finish() {
  // Set before the callbacks, so a Kill made from inside them returns at once.
  active_ = false;
  complete_ = true;
  if (apply_) apply_(1.0f);
  if (onComplete_) {
    auto action = std::move(onComplete_);
    action();
  }
}

}  // namespace tarvelo
