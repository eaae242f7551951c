#pragma once
// Marks a mission trigger with the record it offers.
#include "engine/core/Component.h"
#include "game/openworld/Missions.h"

namespace tarvelo {

class MissionTypeSelect : public Component {
  TARVELO_COMPONENT(MissionTypeSelect)
 public:
  int missionNo = 0;  // index into GameController.missions
  MissionType missionType = MissionType::checkPoints;

  // Finds its own record in the controller's list (kept as set when it has none).
  void OnFirstFrame() override;
};

}  // namespace tarvelo
