#pragma once
// The taxi-ride controller. Only its single instance and the calls the open world makes into it
// exist so far; no scene can hold it yet, so `ins` stays empty and every caller skips it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class TaxiMissionController : public Component {
  TARVELO_COMPONENT(TaxiMissionController)
 public:
  static SingleInstance<TaxiMissionController> ins;

  void PreLevelStart();
  void MissionAbort();
};

}  // namespace tarvelo
