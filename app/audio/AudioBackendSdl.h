#pragma once
// The audio device. InstallAudioBackend(false) opens it through SDL2_mixer (falling back to
// SDL's dummy driver when no device opens, so the game runs the same without sound hardware);
// InstallAudioBackend(true), for headless runs, installs the silent recorder instead.
// Music plays on a reserved range of mixer channels and sound effects on the rest; every
// channel's volume is the final gain the audio library computed, so the mixer's own master
// volume is left at full.
#include <map>
#include <memory>
#include <vector>

#include "kits/audio/AudioBackend.h"

struct Mix_Chunk;

namespace tarvelo {

void InstallAudioBackend(bool headless);
// Closes the device (the silent backend takes over).
void ShutdownAudioBackend();

class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kMusicChannels = 4;
  static constexpr int kChannels = 32;

  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Opens the device; false when neither the default nor the dummy driver works.
  bool Open();
  const char* Name() const override { return driver_; }

  bool Play(VoiceId id, const ClipPtr& clip, AudioGroup group, float gain, bool loop) override;
  void SetGain(VoiceId id, float gain) override;
  // Looping voices only (engines, squeals): the mixer has no pitch of its own, so a channel
  // effect plays the clip at the asked-for rate in place of the chunk's samples.
  void SetPitch(VoiceId id, float pitch) override;
  void Pause(VoiceId id) override;
  void Resume(VoiceId id) override;
  void Stop(VoiceId id) override;
  void Update(double realDt, std::vector<VoiceId>& finished) override;
  void StopAll() override;

 private:
  struct CachedChunk {
    ClipPtr clip;  // kept alive while its chunk exists
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const ClipPtr& clip);
  int FreeChannel(AudioGroup group) const;
  int ChannelOf(VoiceId id) const;
  void DropPitch(int channel);

  struct PitchedVoice;

  bool open_ = false;
  const char* driver_ = "sdl";
  std::map<const AudioClip*, CachedChunk> chunks_;
  std::vector<VoiceId> channelVoice_ = std::vector<VoiceId>(kChannels, 0);
  std::vector<ClipPtr> channelLoop_ = std::vector<ClipPtr>(kChannels);  // set while a loop plays
  std::vector<std::unique_ptr<PitchedVoice>> pitched_;  // kChannels, made with the backend
  int deviceRate_ = 44100;
  int deviceChannels_ = 2;
};

}  // namespace tarvelo
