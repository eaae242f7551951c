/*
 * Registers the course fields that ParkingMissionController reads; holds no logic.
 */
#include "game/modes/SingleLevelData.h"

#include "engine/data/Registry.h"

namespace tarvelo {

TARVELO_REGISTER(SingleLevelData) {
  TARVELO_FIELDS(parkingStay, nextParking, isReverse);
}

}  // namespace tarvelo
