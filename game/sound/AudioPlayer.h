#pragma once
// The sound table (resource "AudioPlayer"): the first-run volumes and every named clip. Clips
// are written as synthesis recipes and rendered the first time they are asked for.
#include <map>
#include <string>
#include <string_view>

#include "kits/audio/AudioClip.h"
#include "kits/audio/ClipSynth.h"

namespace tarvelo {

class AudioPlayer {
 public:
  float GlobalVolume = 1;
  float MusicVolume = 1;
  float SFXVolume = 1;
  std::map<std::string, ClipRecipe, std::less<>> audio;

  bool Has(std::string_view name) const { return audio.find(name) != audio.end(); }
  // The clip under a name (rendered once and kept); null when the table has no such name.
  ClipPtr Clip(std::string_view name) const;
  // Renders every clip not rendered yet (the manager does it at start-up, so no sound costs
  // its rendering in the middle of play: the music takes tens of milliseconds).
  void RenderAll() const;

 private:
  mutable std::map<std::string, ClipPtr, std::less<>> rendered_;
};

}  // namespace tarvelo
