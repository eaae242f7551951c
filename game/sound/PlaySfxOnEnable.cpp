/*
 * Starts a delayed sound routine on each activation.
 */
#include "game/sound/PlaySfxOnEnable.h"

#include "engine/core/Routine.h"
#include "engine/data/Registry.h"
#include "game/sound/SoundManager.h"

namespace tarvelo {
namespace {

// Takes the name by value because the routine outlives the call that started it. The sound request
// itself then waits for the end of that frame.
Routine PlayLater(std::string sfx, float delay) {
  co_await Wait::Seconds(delay);
  SoundManager::Ins()->PlaySoundFX(sfx);
}

}  // namespace

void PlaySfxOnEnable::OnActivated() { StartRoutine(PlayLater(sfx, delay)); }

TARVELO_REGISTER(PlaySfxOnEnable) {
  TARVELO_FIELDS(sfx, delay);
}

}  // namespace tarvelo
