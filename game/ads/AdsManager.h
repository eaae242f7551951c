#pragma once
// The ad facade. Only its single instance and the rewarded-video request exist so far; no scene
// holds it yet, so `Instance` stays empty and every reward is given without a video.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class AdsManager : public Component {
  TARVELO_COMPONENT(AdsManager)
 public:
  static SingleInstance<AdsManager> Instance;

  // Shows a rewarded video and runs `onCompleted` when it was watched to the end.
  void ShowRewardedVideoAd(std::function<void()> onCompleted);
};

}  // namespace tarvelo
