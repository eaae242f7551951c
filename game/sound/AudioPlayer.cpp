/*
 * Turns named recipes into clips on demand and keeps each result for later calls.
 */
#include "game/sound/AudioPlayer.h"

#include "engine/data/Registry.h"

namespace tarvelo {

ClipPtr AudioPlayer::Clip(std::string_view name) const {
  auto recipe = audio.find(name);
  if (recipe == audio.end()) return nullptr;
  auto done = rendered_.find(name);
  // The kept clip is returned for every later request, so one name keeps one clip identity, which
  // SoundManager relies on to find playing music.
  if (done == rendered_.end()) done = rendered_.emplace(std::string(name), Synthesize(recipe->second, std::string(name))).first;
  return done->second;
}

void AudioPlayer::RenderAll() const {
  for (const auto& entry : audio) Clip(entry.first);
}

TARVELO_REGISTER(AudioPlayer) {
  TARVELO_FIELDS(GlobalVolume, MusicVolume, SFXVolume, audio);
}

}  // namespace tarvelo
