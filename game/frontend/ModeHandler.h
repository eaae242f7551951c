#pragma once
// Hands the mode chosen in the main menu to the gameplay scene that carries this component.
#include "engine/core/Component.h"
#include "game/frontend/Mode.h"

namespace tarvelo {

class ModeHandler : public Component {
  TARVELO_COMPONENT(ModeHandler)
 public:
  // The mode of the running scene; set again by every scene that carries the component.
  static Mode mode;

  void OnCreated() override;
};

}  // namespace tarvelo
