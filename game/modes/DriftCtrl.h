#pragma once
// Drift runs: one cone of the district is lit at a time, with the arrow on it, and rival cars
// chase it too. The player's car reaching it scores a point; a rival reaching it first only
// moves it on. At the run's target the open world books the success. However a run ends
// (won, failed, given up), its rivals go and its cone goes out, so nothing of it drives on in
// free roam; a new start also clears what an unfinished run left.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace tarvelo {

class DirectionArrow;

class DriftCtrl : public Component {
  TARVELO_COMPONENT(DriftCtrl)
 public:
  static SingleInstance<DriftCtrl> ins;

  std::vector<Handle<GameObject>> aiCars;  // rival templates; each rival draws one
  std::vector<Handle<Transform>> carPos;   // one rival starts at each
  std::vector<Handle<GameObject>> driftCones;
  Handle<Transform> secondCarPos;          // the start added for a second rival
  bool CanDriftMissionStart = true;

  void OnCreated() override;

  void StartDriftMission();
  void ConePicked(GameObject* cone, bool byPlayer);
  // The run reached its target: the open world books it, the rivals go.
  void ResetMission();
  // The run ended without reaching its target (failed or given up).
  void EndDriftRun();
  void AddSecondAICar();

  // What a run has come to, for tests.
  int DriftScore() const { return driftScore_; }
  int RandCone() const { return randCone_; }
  bool Running() const { return running_; }
  const std::vector<Handle<GameObject>>& Rivals() const { return *rivals_; }

 private:
  // The open world's arrow, as it is now.
  static DirectionArrow* Arrow();
  void LightCone(int index);
  void ClearRun();
  Routine DriftMissionStart();

  Fresh<std::vector<Handle<GameObject>>> rivals_;
  Fresh<int> randCone_;
  Fresh<int> driftScore_;
  Fresh<bool> running_;
};

}  // namespace tarvelo
