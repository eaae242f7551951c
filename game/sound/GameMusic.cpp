#include "game/sound/GameMusic.h"

#include "engine/data/Registry.h"
#include "game/sound/SoundManager.h"

namespace tarvelo {

void GameMusic::OnFirstFrame() { SoundManager::Ins()->PlayMusic(music, volume, loop, persist); }

TARVELO_REGISTER(GameMusic) {
  t.Field("music", &GameMusic::music);
  t.Field("volume", &GameMusic::volume);
  t.Field("loop", &GameMusic::loop);
  t.Field("persist", &GameMusic::persist);
}

}  // namespace tarvelo
