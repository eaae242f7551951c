/*
 * Stands in for a sound device by keeping a clock per voice: starting one logs it and opens an
 * entry, and the frame update advances entries and reports those that ran out. The log outlives
 * the voices and is emptied only by its own call.
 */
#include "kits/audio/SilentAudioBackend.h"

#include "engine/core/Time.h"

namespace tarvelo {

bool SilentAudioBackend::Play(VoiceId id, const ClipPtr& clip, AudioGroup group, float gain, bool loop) {
  if (!clip) return false;
  // The log copies the clip's name, whereas the voice entry holds the clip itself, keeping it
  // alive for the length test in Update.
  history_.push_back({clip->name, group, gain, loop, Time::FrameCount()});
  voices_[id] = Voice{clip, group, gain, loop, false, 0, 1};
  return true;
}

void SilentAudioBackend::SetGain(VoiceId id, float gain) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.gain = gain;
}

void SilentAudioBackend::SetPitch(VoiceId id, float pitch) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.pitch = pitch;
}

void SilentAudioBackend::Pause(VoiceId id) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = true;
}

void SilentAudioBackend::Resume(VoiceId id) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = false;
}

void SilentAudioBackend::Stop(VoiceId id) { voices_.erase(id); }

void SilentAudioBackend::Update(double realDt, std::vector<VoiceId>& finished) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) v.position += realDt * v.pitch;
    // At pitch 2 a 1 s clip ends after 0.5 s of real time. A looping voice's position just keeps
    // growing.
    if (!v.loop && v.position >= v.clip->Length()) {
      finished.push_back(it->first);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

float SilentAudioBackend::AudibleGain() const {
  float sum = 0;
  for (auto& [id, v] : voices_) {
    if (!v.paused) sum += v.gain;
  }
  return sum;
}

}  // namespace tarvelo
