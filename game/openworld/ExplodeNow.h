#pragma once
// A box the player's car can smash: driving into it breaks it into pieces.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class DestructionController;

class ExplodeNow : public Component {
  TARVELO_COMPONENT(ExplodeNow)
 public:
  Handle<DestructionController> exploder;

  void OnFirstFrame() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tarvelo
