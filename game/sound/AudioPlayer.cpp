/*
 * Looks clips up by name and renders each from its recipe on first request, keeping the result in
 * rendered_; RenderAll fills that cache by sending every name through Clip. Registration bounds
 * the volumes and reports an error for a table whose total clip length or tone time is too large
 * to render at start.
 */
#include "game/sound/AudioPlayer.h"

#include <cmath>
#include <string>

#include "engine/data/Registry.h"

namespace tarvelo {

ClipPtr AudioPlayer::Clip(std::string_view name) const {
  auto recipe = audio.find(name);
  // Checked before the cache, so an unknown name adds no entry.
  if (recipe == audio.end()) return nullptr;
  auto done = rendered_.find(name);
  if (done == rendered_.end()) done = rendered_.emplace(std::string(name), Synthesize(recipe->second, std::string(name))).first;
  return done->second;
}

void AudioPlayer::RenderAll() const {
  for (const auto& entry : audio) Clip(entry.first);
}

TARVELO_REGISTER(AudioPlayer) {
  TARVELO_FIELDS(GlobalVolume, MusicVolume, SFXVolume, audio);
  t.Range("GlobalVolume", &AudioPlayer::GlobalVolume, 0.0f, 1.0f);
  t.Range("MusicVolume", &AudioPlayer::MusicVolume, 0.0f, 1.0f);
  t.Range("SFXVolume", &AudioPlayer::SFXVolume, 0.0f, 1.0f);
  // Every clip of the table is rendered at start: the table as a whole stays within its limits.
  t.Check([](const AudioPlayer& table, ReadContext& ctx) {
    double seconds = 0;
    double work = 0;
    for (const auto& [name, recipe] : table.audio) {
      seconds += ClipLength(recipe);
      work += ToneSeconds(recipe);
    }
    // Rounds up, so a total just over a limit does not read as equal to it: 600.2 shows as "601
    // s".
    auto shown = [](double s) { return std::to_string(static_cast<long long>(std::ceil(s))) + " s"; };
    if (!(seconds <= kMaxTableSeconds)) {
      ctx.Error("its clips last " + shown(seconds) + " together, more than the " + shown(kMaxTableSeconds) +
                " a sound table may hold");
    } else if (!(work <= kMaxTableToneSeconds)) {
      ctx.Error("its clips' tones last " + shown(work) + " together, more than the " + shown(kMaxTableToneSeconds) +
                " a sound table may render");
    }
  });
}

}  // namespace tarvelo
