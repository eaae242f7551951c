#pragma once
// Starts the first analytics service: on its first frame it begins the dependency check. Once
// the check found everything available and the player has accepted the privacy notice (now, or
// later while this screen is up), uncaught exceptions are reported as fatal and collection is
// switched on. A failed check logs an error naming the service and its status; collection stays
// off and the game goes on.
#include "engine/core/Component.h"

namespace tarvelo {

class AnalyticsStartup : public Component {
  TARVELO_COMPONENT(AnalyticsStartup)
 public:
  void OnFirstFrame() override;
  // Watches for the consent while the check has passed and collection is still off.
  void OnFrame() override;

  // Switches collection on when both the check and the consent allow it; whether it is on.
  static bool SwitchOnWhenAllowed();
};

}  // namespace tarvelo
