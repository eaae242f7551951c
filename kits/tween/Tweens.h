#pragma once
// Making tweens. Each runs in the tween system, which the frame loop drives every frame after
// the components' every-frame hooks. Tweens on a transform or a UI element are linked to its
// object; generic tweens (a getter and a setter) should be linked by the caller when the setter
// touches an object.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/data/Color.h"
#include "kits/tween/TextTyping.h"
#include "kits/tween/Tween.h"

namespace tarvelo {

class Tweens {
 public:
  static TweenPtr Float(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static TweenPtr ColorTo(std::function<Color()> get, std::function<void(const Color&)> set, Color to,
                          float duration);
  static TweenPtr Text(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string to,
                       float duration, bool richText = true, Scramble scramble = Scramble::None);
  // Turns a transform, in local space, to Euler angles (degrees) by the shortest way.
  static TweenPtr LocalRotate(Transform& transform, const glm::vec3& eulerDegrees, float duration);
  // Calls `action` after `delay` seconds, of real time unless told otherwise.
  static TweenPtr DelayedCall(float delay, std::function<void()> action, bool realTime = true);

  // Adds a tween made elsewhere (an adapter) to the running ones.
  static TweenPtr Run(TweenPtr tween);
  // Kills the tweens linked to an object; returns how many.
  static int Kill(GameObject& object, bool complete = false);
  static void KillAll();
  static size_t ActiveCount();
};

}  // namespace tarvelo
