/*
 * Registers the mission record types field by field and ties each world trigger to its record. On
 * its first frame a trigger searches the controller's mission list for the record that points back
 * at its own object and keeps that record's index.
 */
#include "game/openworld/Missions.h"

#include "engine/data/Registry.h"
#include "game/openworld/CarList.h"
#include "game/openworld/GameController.h"
#include "game/openworld/MissionTypeSelect.h"

namespace tarvelo {

// Names stand in enumerator order, from checkPoints at 0 to parking at 5.
TARVELO_ENUM(MissionType, "checkPoints", "stunts", "earnWithDrift", "destruction", "taxi", "parking");

TARVELO_REGISTER(CarList) { TARVELO_FIELDS(Cars); }

TARVELO_REGISTER(PlayerDriver) { TARVELO_FIELDS(Dialogue); }

TARVELO_REGISTER(Challanger) {
  TARVELO_FIELDS(name, Dialogue);
}

TARVELO_REGISTER(Missions) {
  TARVELO_FIELDS(player, challanger, missionType, missionPrefab, missionItems, missionStatement,
                 savedTimeForMissionFail, givenTime, reduceTime_ForNextMission, minimumtime_ForMission,
                 scoreReward, successCounter, distenceToCover, boxesToDistruct, driftPointsToEarn,
                 checkPointsToPick, startpos, afterMissionPos, isCompletedOnce, minimumTimeReached);
}

// Without a controller, or with no match, missionNo keeps its scene value. Only the index is
// written; missionType stays as authored.
void MissionTypeSelect::OnFirstFrame() {
  GameController* world = GameController::ins.Get();
  if (!world) return;
  for (size_t i = 0; i < world->missions.size(); ++i) {
    // Compares object identity, so if two records share a trigger the lower index wins.
    if (world->missions[i].missionPrefab.Get() == &gameObject()) {
      missionNo = static_cast<int>(i);
      return;
    }
  }
}

TARVELO_REGISTER(MissionTypeSelect) {
  TARVELO_FIELDS(missionNo, missionType);
}

}  // namespace tarvelo
