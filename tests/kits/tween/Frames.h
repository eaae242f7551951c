#pragma once
// Runs whole frames of the runtime at a tenth of a second each.
#include "engine/core/Runtime.h"

namespace tarvelo {

inline constexpr double kFrame = 0.1;

inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(kFrame);
}

}  // namespace tarvelo
