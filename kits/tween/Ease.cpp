/*
 * Clamps progress, then bends it along a curve that keeps 0 and 1 fixed.
 */
#include "kits/tween/Ease.h"

#include <algorithm>

namespace tarvelo {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The halves meet at 0.5; t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

}  // namespace tarvelo
