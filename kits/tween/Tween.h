#pragma once
// One running tween: a value moved from where it is to a target over a duration, or a call
// made after a delay. Settings chain: Tweens::Float(...)->SetEase(Ease::InOutQuad).SetRealTime();
//
// - A tween starts counting with the frame after the one it was made in; its start value is
//   read when it starts (after its delay).
// - Game time stops while the time scale is 0; real time does not.
// - Linked to an object, a tween dies with it, without its completion action.
// - The completion action runs once, after the last value was set.
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/tween/Ease.h"

namespace tarvelo {

class Tween {
 public:
  Tween(float duration, std::function<void()> begin, std::function<void(float)> apply);

  Tween& SetEase(Ease ease);
  Tween& SetRealTime(bool realTime = true);
  Tween& SetDelay(float seconds);
  Tween& OnComplete(std::function<void()> action);
  Tween& SetLink(GameObject* object);

  // Stops the tween; with `complete` it first jumps to the end and runs the completion action.
  void Kill(bool complete = false);

  bool IsActive() const { return active_; }
  bool IsComplete() const { return complete_; }
  bool RealTime() const { return realTime_; }
  float Duration() const { return duration_; }
  float Elapsed() const { return elapsed_; }
  GameObject* Link() const { return link_.Get(); }

  // Moves the tween on by the frame time of its kind; called by the tween system.
  void Advance(float gameDt, float realDt);

 private:
  void Finish();

  float duration_;
  std::function<void()> begin_;
  std::function<void(float)> apply_;
  std::function<void()> onComplete_;
  Ease ease_ = Ease::Linear;
  bool realTime_ = false;
  float delay_ = 0;
  float waited_ = 0;
  float elapsed_ = 0;
  bool started_ = false;
  bool active_ = true;
  bool complete_ = false;
  bool linked_ = false;
  Handle<GameObject> link_;
  uint64_t madeInFrame_;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace tarvelo
