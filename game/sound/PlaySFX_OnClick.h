#pragma once
// Plays a named sound on every click of the button on its object. The click handler is added
// while the object is shown and removed while it is hidden, so showing it again never doubles it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Button.h"

namespace tarvelo {

class PlaySFX_OnClick : public Component {
  TARVELO_COMPONENT(PlaySFX_OnClick)

 public:
  std::string sfx = "ButtonSound";
  Handle<Button> btn;

  void OnCreated() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void Detach();
  // The handler added to a button; a copy has none yet (it finds its own button when created).
  Fresh<Handle<Button>> listening_;
  Fresh<SceneEvent<>::ListenerId> listener_;
};

}  // namespace tarvelo
