#pragma once
// The taxi passenger's looks: shows one drawn at random and hands its rig to the figure's
// animation controller, when the figure first runs and whenever a new passenger is due.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/modes/TaxiMissionController.h"

namespace tarvelo {

class PassengerNPC : public Component {
  TARVELO_COMPONENT(PassengerNPC)
 public:
  std::vector<NPC> npcs;
  Handle<Animator> animator;

  void OnFirstFrame() override;
  void RandomNPC();
  // The look shown now, -1 before the first.
  int Look() const { return look_; }

 private:
  Fresh<int> look_{-1};
};

}  // namespace tarvelo
