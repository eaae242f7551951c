/*
 * Advances the shared clock once per frame. A physics step puts the fixed step into deltaTime, and
 * ending it restores the value BeginFrame saved.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace tarvelo {

Time::State Time::s_;

void Time::BeginFrame(double realDt) {
  if (s_.fixedFrameTime > 0) realDt = s_.fixedFrameTime;
  const float real = static_cast<float>(std::max(0.0, realDt));
  s_.unscaledDeltaTime = real;
  // The cap comes before the scale: 0.5 s at scale 2 gives 1/3 * 2, about 0.667.
  s_.deltaTime = std::min(real, s_.maximumDeltaTime) * s_.timeScale;
  s_.frameDeltaTime = s_.deltaTime;
  s_.time += s_.deltaTime;
  s_.realTime += real;
  ++s_.frameCount;
}

void Time::BeginPhysicsStep() {
  s_.inPhysicsStep = true;
  s_.deltaTime = s_.fixedDeltaTime;
}

void Time::EndPhysicsStep() {
  s_.inPhysicsStep = false;
  s_.deltaTime = s_.frameDeltaTime;
}

void Time::Reset() { s_ = State{}; }

}  // namespace tarvelo
