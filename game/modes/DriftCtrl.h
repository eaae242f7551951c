#pragma once
// The drift-run controller. Only its single instance and the calls the open world makes into it
// exist so far; no scene can hold it yet, so `ins` stays empty and every caller skips it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class DriftCtrl : public Component {
  TARVELO_COMPONENT(DriftCtrl)
 public:
  static SingleInstance<DriftCtrl> ins;

  void StartDriftMission();
  void ConePicked(GameObject* cone, bool byPlayer);
  void ResetMission();
  void AddSecondAICar();
};

}  // namespace tarvelo
