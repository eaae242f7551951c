#pragma once
// The stunt-track controller. Only its single instance, its fields the player car reads and the
// calls it makes exist so far; no scene can hold it yet, so `ins` stays empty and callers skip it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class StuntsMissionCtrl : public Component {
  TARVELO_COMPONENT(StuntsMissionCtrl)
 public:
  static SingleInstance<StuntsMissionCtrl> ins;

  Handle<GameObject> ChaseCamera;
  Handle<Transform> lastSavePos;

  void ShowPickupScore(int score);
  void PickUpCarSfx();
  void FinishPointReached();
  void ResetCarToPosition();
};

}  // namespace tarvelo
