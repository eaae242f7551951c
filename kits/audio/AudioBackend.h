#pragma once
// What plays the sound: the audio device in the window build, a silent recorder headless and in
// tests. A backend only plays voices at the gains it is told; every volume rule lives in Audio.
#include <cstdint>
#include <vector>

#include "kits/audio/AudioClip.h"

namespace tarvelo {

// Music and sound effects are the library's two groups; direct sounds are the game's other
// sounds, reached only by the listener volume.
enum class AudioGroup { Music, Effects, Direct };

using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Starts a voice at a final gain in 0..1. False when it cannot play (no free channel).
  virtual bool Play(VoiceId id, const ClipPtr& clip, AudioGroup group, float gain, bool loop) = 0;
  virtual void SetGain(VoiceId id, float gain) = 0;
  // Plays the voice faster (higher) or slower (lower): 1 as recorded.
  virtual void SetPitch(VoiceId id, float pitch) = 0;
  virtual void Pause(VoiceId id) = 0;
  virtual void Resume(VoiceId id) = 0;
  virtual void Stop(VoiceId id) = 0;
  // Called once a frame with the real frame time; appends the voices that ended by themselves.
  virtual void Update(double realDt, std::vector<VoiceId>& finished) = 0;
  virtual void StopAll() = 0;
};

}  // namespace tarvelo
