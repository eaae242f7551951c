#pragma once
// A backend that plays nothing and records what would be heard: used headless and in tests.
// Voices run in real time so sounds and music that do not loop end as they would.
#include <map>
#include <string>
#include <vector>

#include "kits/audio/AudioBackend.h"

namespace tarvelo {

class SilentAudioBackend : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    AudioGroup group = AudioGroup::Effects;
    float gain = 0;
    bool loop = false;
    uint64_t frame = 0;  // Time::FrameCount() when it started
  };
  struct Voice {
    ClipPtr clip;
    AudioGroup group = AudioGroup::Effects;
    float gain = 0;
    bool loop = false;
    bool paused = false;
    double position = 0;  // seconds of the clip played
    float pitch = 1;
  };

  const char* Name() const override { return "silent"; }
  bool Play(VoiceId id, const ClipPtr& clip, AudioGroup group, float gain, bool loop) override;
  void SetGain(VoiceId id, float gain) override;
  void SetPitch(VoiceId id, float pitch) override;
  void Pause(VoiceId id) override;
  void Resume(VoiceId id) override;
  void Stop(VoiceId id) override;
  void Update(double realDt, std::vector<VoiceId>& finished) override;
  void StopAll() override { voices_.clear(); }

  // Every voice started, oldest first.
  const std::vector<Played>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }
  const std::map<VoiceId, Voice>& Voices() const { return voices_; }
  const Voice* Find(VoiceId id) const;
  // What is audible now: the sum of the gains of voices that are not paused.
  float AudibleGain() const;

 private:
  std::vector<Played> history_;
  std::map<VoiceId, Voice> voices_;
};

}  // namespace tarvelo
