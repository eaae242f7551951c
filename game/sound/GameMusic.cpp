/*
 * Hands the scene's music settings to the live sound manager, which Ins makes if there is none.
 */
#include "game/sound/GameMusic.h"

#include "engine/data/Registry.h"
#include "game/sound/SoundManager.h"

namespace tarvelo {

void GameMusic::OnFirstFrame() { SoundManager::Ins()->PlayMusic(music, volume, loop, persist); }

TARVELO_REGISTER(GameMusic) {
  TARVELO_FIELDS(music, volume, loop, persist);
  t.Range("volume", &GameMusic::volume, 0.0f, 16.0f);
}

}  // namespace tarvelo
