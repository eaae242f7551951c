#pragma once
// Plays every sound effect and music of the game by name from the sound table, and applies the
// player's three stored volumes. One manager lives for the whole run: the first one created (by
// a scene or by Ins) is published and kept across scene loads; a manager placed in a later
// scene sets itself up but does not replace it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kits/audio/AudioClip.h"

namespace tarvelo {

class AudioPlayer;

class SoundManager : public Component {
  TARVELO_COMPONENT(SoundManager)

 public:
  static SingleInstance<SoundManager> m_Instance;
  // None when the "AudioPlayer" resource is missing: then nothing plays.
  const AudioPlayer* audioPlayer = nullptr;

  // The live manager; made (on an object "SoundManager" kept across loads) when there is none.
  static SoundManager* Ins();

  // Plays the named effect at the end of the current frame; unknown names play nothing.
  void PlaySoundFX(const std::string& audioName);
  // Plays a clip as an effect at once.
  void PlaySoundFX(const ClipPtr& clip);
  void PlayMusic(const std::string& musicName, float volume, bool loop, bool persist);
  void PauseMusic(const std::string& musicName);
  void ResumeMusic(const std::string& musicName);
  void StopMusic(const std::string& musicName);

  // Volume sliders call these (and store the value themselves); so does the start-up.
  void GlobalVolumeChanged(float val);
  void GlobalMusicVolumeChanged(float val);
  void GlobalSoundVolumeChanged(float val);

  void OnCreated() override;

 private:
  // The music voice playing the named clip; 0 when none (or no such name).
  unsigned long long MusicVoice(const std::string& musicName) const;
};

}  // namespace tarvelo
