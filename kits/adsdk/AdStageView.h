#pragma once
// The every-frame side of the ad canvas: the interstitial's close button after its delay, the
// rewarded video's countdown, and slots kept at least at their standard size in screen pixels.
#include "engine/core/Component.h"

namespace tarvelo {

class AdStageView : public Component {
  TARVELO_COMPONENT(AdStageView)
 public:
  void OnFrame() override;
};

}  // namespace tarvelo
