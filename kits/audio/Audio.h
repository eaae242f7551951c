#pragma once
// The audio playback library: a master volume over two groups, music and sound effects, each
// with its own volume (all 0..1), plus the listener volume that also reaches the game's direct
// sounds. What a voice is heard at:
//   sound effect  listener x master x effects x clip volume x play volume
//   music         listener x master x music   x clip volume x music volume
//   direct sound  listener x clip volume x play volume
// Music that is not kept across scene loads stops when the scene it started in unloads.
// Main thread only. Until a backend is installed the silent one records what would play.
#include <memory>

#include "kits/audio/AudioBackend.h"
#include "kits/audio/SilentAudioBackend.h"

namespace tarvelo {

class Audio {
 public:
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend& Backend();
  // The installed backend when it is the silent one, else null.
  static SilentAudioBackend* Silent();

  static float MasterVolume();
  static void SetMasterVolume(float volume);
  static float MusicVolume();
  static void SetMusicVolume(float volume);
  static float EffectsVolume();
  static void SetEffectsVolume(float volume);
  static float ListenerVolume();
  static void SetListenerVolume(float volume);

  // Plays a clip once in the sound-effect group; 0 when nothing plays.
  static VoiceId PlayOneShot(const ClipPtr& clip, float volume = 1);
  // Plays a clip over and over in the sound-effect group (an engine, a tyre squeal) until it is
  // stopped; 0 when nothing plays.
  static VoiceId PlayLoop(const ClipPtr& clip, float volume = 1);
  // The play volume of a live voice of any group (music too).
  static void SetVolume(VoiceId voice, float volume);
  // How fast a live voice plays its clip: 2 an octave up, 0.5 an octave down (0.25..4).
  static void SetPitch(VoiceId voice, float pitch);
  static float Pitch(VoiceId voice);  // 1 for a voice that is not live
  // Plays a clip outside the groups (engine sounds and the like); only the listener scales it.
  static VoiceId PlayDirect(const ClipPtr& clip, float volume = 1, bool loop = false);
  // Plays a clip as music. When that clip already plays as music, that music takes the new
  // volume, loop and persist settings and goes on instead of starting a second copy.
  static VoiceId PlayMusic(const ClipPtr& clip, float volume, bool loop, bool persist);
  // The music playing (or paused on) a clip; 0 when there is none.
  static VoiceId FindMusic(const AudioClip* clip);
  static void SetMusicSourceVolume(VoiceId music, float volume);

  static void Pause(VoiceId voice);
  static void Resume(VoiceId voice);
  static void Stop(VoiceId voice);
  static void StopAll();
  static bool IsPlaying(VoiceId voice);  // started, not ended or stopped (paused counts)
  static bool IsPaused(VoiceId voice);
  // The final gain the backend was given for a live voice; 0 when it is not live.
  static float VoiceGain(VoiceId voice);
  static size_t LiveVoiceCount();
};

}  // namespace tarvelo
