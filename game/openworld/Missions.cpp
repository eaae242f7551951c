#include "game/openworld/Missions.h"

#include "engine/data/Registry.h"
#include "game/openworld/CarList.h"
#include "game/openworld/GameController.h"
#include "game/openworld/MissionTypeSelect.h"

namespace tarvelo {

TARVELO_ENUM(MissionType, "checkPoints", "stunts", "earnWithDrift", "destruction", "taxi", "parking");

TARVELO_REGISTER(CarList) { t.Field("Cars", &CarList::Cars); }

TARVELO_REGISTER(PlayerDriver) { t.Field("Dialogue", &PlayerDriver::Dialogue); }

TARVELO_REGISTER(Challanger) {
  t.Field("name", &Challanger::name);
  t.Field("Dialogue", &Challanger::Dialogue);
}

TARVELO_REGISTER(Missions) {
  t.Field("player", &Missions::player);
  t.Field("challanger", &Missions::challanger);
  t.Field("missionType", &Missions::missionType);
  t.Field("missionPrefab", &Missions::missionPrefab);
  t.Field("missionItems", &Missions::missionItems);
  t.Field("missionStatement", &Missions::missionStatement);
  t.Field("savedTimeForMissionFail", &Missions::savedTimeForMissionFail);
  t.Field("givenTime", &Missions::givenTime);
  t.Field("reduceTime_ForNextMission", &Missions::reduceTime_ForNextMission);
  t.Field("minimumtime_ForMission", &Missions::minimumtime_ForMission);
  t.Field("scoreReward", &Missions::scoreReward);
  t.Field("successCounter", &Missions::successCounter);
  t.Field("distenceToCover", &Missions::distenceToCover);
  t.Field("boxesToDistruct", &Missions::boxesToDistruct);
  t.Field("driftPointsToEarn", &Missions::driftPointsToEarn);
  t.Field("checkPointsToPick", &Missions::checkPointsToPick);
  t.Field("startpos", &Missions::startpos);
  t.Field("afterMissionPos", &Missions::afterMissionPos);
  t.Field("isCompletedOnce", &Missions::isCompletedOnce);
  t.Field("minimumTimeReached", &Missions::minimumTimeReached);
}

void MissionTypeSelect::OnFirstFrame() {
  GameController* world = GameController::ins.Get();
  if (!world) return;
  for (size_t i = 0; i < world->missions.size(); ++i) {
    if (world->missions[i].missionPrefab.Get() == &gameObject()) {
      missionNo = static_cast<int>(i);
      return;
    }
  }
}

TARVELO_REGISTER(MissionTypeSelect) {
  t.Field("missionNo", &MissionTypeSelect::missionNo);
  t.Field("missionType", &MissionTypeSelect::missionType);
}

}  // namespace tarvelo
