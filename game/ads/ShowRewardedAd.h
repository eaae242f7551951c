#pragma once
// A rewarded-video button: a click grants the reward at once (`AfterRewardAd`, bound in the
// scene), then asks for a rewarded video with no completion action. Without a facade the reward
// is granted all the same.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class ShowRewardedAd : public Component {
  TARVELO_COMPONENT(ShowRewardedAd)
 public:
  SceneEvent<> AfterRewardAd;

  void OnActivated() override;
  void OnDeactivated() override;
  void Clicked();

 private:
  Fresh<int> listener_;
};

}  // namespace tarvelo
