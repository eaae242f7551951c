/*
 * Keeps a table of live voices beside the backend and works out the gain each one plays at.
 * Starting a voice goes through AudioSystem::Start, which adds it to the table when the backend
 * accepts it. Volume setters store a clamped value and then send new gains to the backend. Voices
 * leave the table when they are stopped, when the backend reports them finished in Frame, or when
 * their scene unloads. Calls with an id no longer in the table change nothing.
 */
#include "kits/audio/Audio.h"

#include <algorithm>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace tarvelo {

namespace {

struct Voice {
  ClipPtr clip;
  AudioGroup group = AudioGroup::Effects;
  float volume = 1;
  bool loop = false;
  bool persist = true;
  bool paused = false;
  const Scene* scene = nullptr;  // compared only: the scene a music voice belongs to
  float pitch = 1;
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

class AudioSystem : public System {
 public:
  std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
  std::map<VoiceId, Voice> voices;
  VoiceId nextId = 0;
  float master = 1, music = 1, effects = 1, listener = 1;

  // The play volume may exceed 1, so only the finished product is clamped. Music at play volume
  // 0.5 with master 0.5, music 0.8 and the rest at 1 gives 0.2; at play volume 3 it would be 1.2
  // and gives 1.
  float GainOf(const Voice& v) const {
    float gain = listener * v.volume * (v.clip ? v.clip->volume : 1.0f);
    if (v.group == AudioGroup::Music) gain *= master * music;
    if (v.group == AudioGroup::Effects) gain *= master * effects;
    return Clamp01(gain);
  }
  void Regain() {
    for (auto& [id, v] : voices) backend->SetGain(id, GainOf(v));
  }
  VoiceId Start(Voice v) {
    if (!v.clip || v.clip->samples.empty()) return 0;
    // Ids count up and are not given out again, even when the backend refuses the voice, so an old
    // id cannot reach a newer sound. Counting starts at 1, which leaves 0 to mean nothing plays.
    const VoiceId id = ++nextId;
    if (!backend->Play(id, v.clip, v.group, GainOf(v), v.loop)) return 0;
    voices.emplace(id, std::move(v));
    return id;
  }
  void StopVoice(VoiceId id) {
    // The erase comes first as a test: the backend is told to stop only voices that were still
    // live.
    if (voices.erase(id)) backend->Stop(id);
  }

  void Frame() override {
    std::vector<VoiceId> finished;
    // Unscaled time keeps sounds running at their real length when game time is slowed or stopped.
    backend->Update(Time::UnscaledDeltaTime(), finished);
    for (VoiceId id : finished) voices.erase(id);
  }
  void SceneUnloading(Scene& scene) override {
    // Ids are gathered first because StopVoice erases from the map this loop walks.
    std::vector<VoiceId> ending;
    for (auto& [id, v] : voices) {
      if (v.group == AudioGroup::Music && !v.persist && v.scene == &scene) ending.push_back(id);
    }
    for (VoiceId id : ending) StopVoice(id);
  }
  // Volumes return to 1 but nextId runs on, so ids held from before the reset stay dead. The
  // installed backend is kept.
  void Reset() override {
    backend->StopAll();
    if (auto* silent = dynamic_cast<SilentAudioBackend*>(backend.get())) silent->ClearHistory();
    voices.clear();
    master = music = effects = listener = 1;
  }
};

AudioSystem& S() { return SystemInstance<AudioSystem>(); }

Voice* Find(VoiceId id) {
  auto& voices = S().voices;
  auto it = voices.find(id);
  return it == voices.end() ? nullptr : &it->second;
}

}  // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  auto& s = S();
  // Live voices are known only to the old backend, so they end here rather than move over. A null
  // argument installs the silent backend, which keeps the pointer valid for every caller.
  s.backend->StopAll();
  s.voices.clear();
  s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& Audio::Backend() { return *S().backend; }
SilentAudioBackend* Audio::Silent() { return dynamic_cast<SilentAudioBackend*>(S().backend.get()); }

float Audio::MasterVolume() { return S().master; }
void Audio::SetMasterVolume(float volume) {
  S().master = Clamp01(volume);
  S().Regain();
}
float Audio::MusicVolume() { return S().music; }
void Audio::SetMusicVolume(float volume) {
  S().music = Clamp01(volume);
  S().Regain();
}
float Audio::EffectsVolume() { return S().effects; }
void Audio::SetEffectsVolume(float volume) {
  S().effects = Clamp01(volume);
  S().Regain();
}
float Audio::ListenerVolume() { return S().listener; }
void Audio::SetListenerVolume(float volume) {
  S().listener = Clamp01(volume);
  S().Regain();
}

VoiceId Audio::PlayOneShot(const ClipPtr& clip, float volume) {
  return S().Start(Voice{clip, AudioGroup::Effects, std::max(0.0f, volume), false, true, false, nullptr});
}

VoiceId Audio::PlayLoop(const ClipPtr& clip, float volume) {
  return S().Start(Voice{clip, AudioGroup::Effects, std::max(0.0f, volume), true, true, false, nullptr});
}

void Audio::SetVolume(VoiceId voice, float volume) {
  if (Voice* v = Find(voice)) {
    v->volume = std::max(0.0f, volume);
    S().backend->SetGain(voice, S().GainOf(*v));
  }
}

void Audio::SetPitch(VoiceId voice, float pitch) {
  if (Voice* v = Find(voice)) {
    // The clamped value is what Pitch reports later: asking for 10 stores 4.
    v->pitch = std::clamp(pitch, 0.25f, 4.0f);
    S().backend->SetPitch(voice, v->pitch);
  }
}

float Audio::Pitch(VoiceId voice) {
  const Voice* v = Find(voice);
  return v ? v->pitch : 1.0f;
}

VoiceId Audio::PlayDirect(const ClipPtr& clip, float volume, bool loop) {
  return S().Start(Voice{clip, AudioGroup::Direct, std::max(0.0f, volume), loop, true, false, nullptr});
}

VoiceId Audio::PlayMusic(const ClipPtr& clip, float volume, bool loop, bool persist) {
  if (!clip) return 0;
  auto& s = S();
  // The match is by clip object, not by name or content.
  if (const VoiceId existing = FindMusic(clip.get())) {
    Voice& v = s.voices.at(existing);
    v.volume = std::max(0.0f, volume);
    v.persist = persist;
    // Music asked for again now belongs to the current scene, so without persist it outlives the
    // scene it first started in and ends with this one.
    v.scene = Runtime::ActiveScene();
    s.backend->SetGain(existing, s.GainOf(v));
    if (v.loop != loop) {
      // A backend fixes looping at the start; restart so the new setting holds.
      v.loop = loop;
      // Copied before the stop, which destroys the voice v refers to. The restarted music has a
      // new id, so the caller must use the returned one.
      Voice again = v;
      s.StopVoice(existing);
      return s.Start(std::move(again));
    }
    return existing;
  }
  return s.Start(Voice{clip, AudioGroup::Music, std::max(0.0f, volume), loop, persist, false, Runtime::ActiveScene()});
}

VoiceId Audio::FindMusic(const AudioClip* clip) {
  if (!clip) return 0;
  for (auto& [id, v] : S().voices) {
    if (v.group == AudioGroup::Music && v.clip.get() == clip) return id;
  }
  return 0;
}

void Audio::SetMusicSourceVolume(VoiceId music, float volume) { SetVolume(music, volume); }

void Audio::Pause(VoiceId voice) {
  // The paused flag lets a repeated Pause or Resume pass without a second call to the backend.
  if (Voice* v = Find(voice); v && !v->paused) {
    v->paused = true;
    S().backend->Pause(voice);
  }
}

void Audio::Resume(VoiceId voice) {
  if (Voice* v = Find(voice); v && v->paused) {
    v->paused = false;
    S().backend->Resume(voice);
  }
}

void Audio::Stop(VoiceId voice) { S().StopVoice(voice); }

void Audio::StopAll() {
  S().backend->StopAll();
  S().voices.clear();
}

// A voice that has run out still counts until the next Frame hears of it from the backend.
bool Audio::IsPlaying(VoiceId voice) { return Find(voice) != nullptr; }
bool Audio::IsPaused(VoiceId voice) {
  const Voice* v = Find(voice);
  return v && v->paused;
}
// Worked out afresh from the stored volumes, not read back from the backend.
float Audio::VoiceGain(VoiceId voice) {
  const Voice* v = Find(voice);
  return v ? S().GainOf(*v) : 0.0f;
}
size_t Audio::LiveVoiceCount() { return S().voices.size(); }

}  // namespace tarvelo
