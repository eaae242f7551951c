#pragma once
// Keeps the local ad SDKs on the engine's unscaled clock: at the end of every frame it
// publishes the real time since start to each SDK's thread (which then delivers what fell due;
// the actions it posts run at the start of the next frame).
#include "engine/core/Runtime.h"

namespace tarvelo {

class AdSdkClock : public System {
 public:
  // Makes the clock system, once; the SDKs call it when first used.
  static void Start();
  void EndOfFrame() override;
};

}  // namespace tarvelo
