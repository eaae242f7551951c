#pragma once
// Runs the scene's event lists when an object with the given tag enters, stays in or leaves
// this object's trigger.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class TriggerEventHandler : public Component {
  TARVELO_COMPONENT(TriggerEventHandler)
 public:
  std::string tagToCompare = "Player";
  SceneEvent<> Enter;
  SceneEvent<> Exit;
  SceneEvent<> Stay;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace tarvelo
