#pragma once
// The parking controller. Only its single instance and the calls the open world makes into it
// exist so far; no scene can hold it yet, so `ins` stays empty and every caller skips it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Collider;

class ParkingMissionController : public Component {
  TARVELO_COMPONENT(ParkingMissionController)
 public:
  static SingleInstance<ParkingMissionController> ins;

  void InitLevel();
  void Parked();
  void Stay(Collider& other);
  void CarCollisionWithHurdle();
  void ContinueOnMissionComplete();
};

}  // namespace tarvelo
