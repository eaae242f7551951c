/*
 * Ties a click sound to the button's event for as long as the component is active.
 */
#include "game/sound/PlaySFX_OnClick.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "game/sound/SoundManager.h"

namespace tarvelo {

void PlaySFX_OnClick::OnCreated() { btn = gameObject().GetComponent<Button>(); }

void PlaySFX_OnClick::OnActivated() {
  // Dropping any earlier handler first keeps one click from playing the sound twice.
  Detach();
  Button* b = btn.Get();
  if (!b) return;
  listener_ = b->onClick.AddListener([this] { SoundManager::Ins()->PlaySoundFX(sfx); });
  listening_ = b;
}

void PlaySFX_OnClick::OnDeactivated() { Detach(); }

// Removes the handler from the button it was added to, then forgets both, so a repeated call does
// nothing.
void PlaySFX_OnClick::Detach() {
  if (Button* b = listening_->Get()) b->onClick.RemoveListener(listener_);
  listening_ = nullptr;
  listener_ = 0;
}

TARVELO_REGISTER(PlaySFX_OnClick) { TARVELO_FIELDS(sfx); }

}  // namespace tarvelo
