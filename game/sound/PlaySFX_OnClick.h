#pragma once
// Plays a named sound on every click of the button on its object. The click handler is added
// while the object is shown and removed while it is hidden, so showing it again never doubles it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Button.h"

namespace tarvelo {

class PlaySFX_OnClick : public Component {
  TARVELO_COMPONENT(PlaySFX_OnClick)

 public:
  std::string sfx = "ButtonSound";
  Handle<Button> btn;

  PlaySFX_OnClick() = default;
  // A copy finds its own button when created and has no handler yet.
  PlaySFX_OnClick(const PlaySFX_OnClick& other) : Component(other), sfx(other.sfx) {}

  void OnCreated() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void Detach();
  Handle<Button> listening_;
  SceneEvent<>::ListenerId listener_ = 0;
};

}  // namespace tarvelo
