#pragma once
// Starts the second analytics service once the player has accepted the privacy notice (at once
// when the consent is stored, else when it comes while this screen is up), then 0.25 s of real
// time later (a pause does not hold it) logs the first launch, once per installation, and the
// start of the run. Once per run: the first screen opened again logs nothing more.
#include "engine/core/Component.h"

namespace tarvelo {

class AppEventsStartup : public Component {
  TARVELO_COMPONENT(AppEventsStartup)
 public:
  static constexpr float kDelay = 0.25f;

  void OnFirstFrame() override { StartWhenAllowed(); }
  void OnFrame() override { StartWhenAllowed(); }

 private:
  void StartWhenAllowed();
};

}  // namespace tarvelo
