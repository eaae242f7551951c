/*
 * Builds tweens out of closures and keeps them in one shared list that is advanced once a frame.
 * Each maker with a start value allocates it on the heap, so the begin closure can fill it and the
 * apply closure read it later. Makers hand their tween to Run, the one place that adds to the
 * list. A stopped tween stays listed until the next sweep.
 */
#include "kits/tween/Tweens.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace tarvelo {

namespace {

class TweenSystem : public System {
 public:
  std::vector<TweenPtr> running;

  void Frame() override {
    const float gameDt = Time::DeltaTime();
    const float realDt = Time::UnscaledDeltaTime();
    // A copy: completion actions may start or kill tweens.
    const std::vector<TweenPtr> now = running;
    // A tween started by one of these calls is in `running` but not in the copy, so its first
    // Advance comes next frame.
    for (const TweenPtr& t : now) t->Advance(gameDt, realDt);
    Sweep();
  }
  void Reset() override { running.clear(); }
  void Sweep() {
    std::erase_if(running, [](const TweenPtr& t) { return !t->IsActive(); });
  }
};

TweenSystem& S() { return SystemInstance<TweenSystem>(); }

Color Lerp(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace

// Null passes through without being added. Duplicates are not checked for: a tween run twice would
// be advanced twice a frame.
TweenPtr Tweens::Run(TweenPtr tween) {
  if (tween) S().running.push_back(tween);
  return tween;
}

TweenPtr Tweens::Float(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  auto from = std::make_shared<float>(0.0f);
  return Run(std::make_shared<Tween>(
      duration, [from, get] { *from = get ? get() : 0.0f; },
      [from, set, to](float t) {
        // From 10 to 30 at t = 0.25 this sets 15; without a getter the start is 0.
        if (set) set(*from + (to - *from) * t);
      }));
}

TweenPtr Tweens::ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, Color to,
                         float duration) {
  auto from = std::make_shared<Color>();
  return Run(std::make_shared<Tween>(
      duration, [from, get] { *from = get ? get() : Color(); },
      [from, set, to](float t) {
        if (set) set(Lerp(*from, to, t));
      }));
}

TweenPtr Tweens::Text(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to,
                      float duration, bool richText, Scramble scramble) {
  auto from = std::make_shared<std::string>();
  return Run(std::make_shared<Tween>(
      duration, [from, get] { *from = get ? get() : std::string(); },
      [from, set, to = std::move(to), richText, scramble](float t) {
        if (set) set(TypeText(*from, to, t, richText, scramble));
      }));
}

TweenPtr Tweens::LocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration) {
  Transform* target = &transform;
  auto from = std::make_shared<glm::quat>();
  auto to = std::make_shared<glm::quat>(Transform::FromEuler(eulerDegrees));
  auto tween = std::make_shared<Tween>(
      duration,
      [target, from, to] {
        *from = target->LocalRotation();
        // q and -q are the same rotation. Quaternions for 0 and 270 degrees about one axis have
        // dot cos 135 = -0.71, so the target is negated and the turn is 90 degrees the other way.
        if (glm::dot(*from, *to) < 0) *to = -*to;  // the short way round
      },
      [target, from, to](float t) { target->SetLocalRotation(glm::normalize(glm::slerp(*from, *to, t))); });
  // The closures hold a raw Transform pointer; the link ends the tween with its object.
  tween->SetLink(&transform.gameObject());
  return Run(tween);
}

TweenPtr Tweens::DelayedCall(float delay, std::function<void()> action, bool realTime) {
  // With no duration and nothing to apply, only the delay and the completion action are left.
  auto tween = std::make_shared<Tween>(0.0f, nullptr, nullptr);
  tween->SetDelay(delay).SetRealTime(realTime).OnComplete(std::move(action));
  return Run(tween);
}

int Tweens::Kill(GameObject& object, bool complete) {
  int n = 0;
  const std::vector<TweenPtr> now = S().running;
  for (const TweenPtr& t : now) {
    // Checked again for each tween, as an earlier completion action may have stopped this one; it
    // is then not counted.
    if (t->IsActive() && t->Link() == &object) {
      t->Kill(complete);
      ++n;
    }
  }
  S().Sweep();
  return n;
}

void Tweens::KillAll() {
  // Stopped before the list is cleared, because callers or the copy in Frame may still hold them.
  for (const TweenPtr& t : S().running) t->Kill();
  S().running.clear();
}

size_t Tweens::ActiveCount() {
  // Counts instead of taking the size, since tweens stopped through their own Kill wait here for a
  // sweep.
  return static_cast<size_t>(
      std::count_if(S().running.begin(), S().running.end(), [](const TweenPtr& t) { return t->IsActive(); }));
}

}  // namespace tarvelo
