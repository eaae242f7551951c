#pragma once
// Shows an effect with its sound when something with the given tag rolls into the trigger.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class WheelTrigger : public Component {
  TARVELO_COMPONENT(WheelTrigger)
 public:
  Handle<GameObject> spawnFx;
  std::string tagToCompare;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tarvelo
