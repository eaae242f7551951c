/*
 * Reacts to a matching object entering the trigger by activating an effect object and requesting a
 * sound.
 */
#include "game/openworld/WheelTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/sound/SoundManager.h"

namespace tarvelo {

void WheelTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(tagToCompare)) return;
  // An unset effect is skipped, but the sound still plays.
  if (spawnFx) spawnFx->SetActive(true);
  SoundManager::Ins()->PlaySoundFX("SpawnFX");
}

TARVELO_REGISTER(WheelTrigger) {
  TARVELO_FIELDS(spawnFx, tagToCompare);
}

}  // namespace tarvelo
