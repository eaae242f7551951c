/*
 * Provides the single sound manager and routes requests by name through the sound table to the
 * audio kit. Ins finds or creates the manager, and OnCreated publishes it, loads and renders the
 * table, then applies the stored volumes. Effects by name wait for the end of the frame, while
 * music calls act at once.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/sound/AudioPlayer.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/audio/Audio.h"

namespace tarvelo {

SingleInstance<SoundManager> SoundManager::m_Instance;

namespace {

// The name is a copy, since the caller's string may be gone when the routine resumes.
Routine PlayAtEndOfFrame(SoundManager* manager, std::string name) {
  co_await Wait::EndOfFrame();
  if (manager->audioPlayer) {
    if (ClipPtr clip = manager->audioPlayer->Clip(name)) Audio::PlayOneShot(clip);
  }
}

// Climbs to the topmost parent, so that the whole hierarchy holding the manager is kept across
// loads.
GameObject& RootOf(GameObject& o) {
  Transform* t = &o.transform();
  while (t->Parent()) t = t->Parent();
  return t->gameObject();
}

}  // namespace

SoundManager* SoundManager::Ins() {
  if (!m_Instance) {
    SoundManager* found = FindObjectOfType<SoundManager>();
    if (!found) {
      GameObject* o = CreateObject("SoundManager");
      // Adding the component to a live object runs its set-up, which publishes it.
      found = o->AddComponent<SoundManager>();
    }
    // A newly added component has already published itself in OnCreated; this covers a manager
    // found in the scene before its own set-up ran.
    if (!m_Instance) {
      m_Instance = found;
      DontDestroyOnLoad(&RootOf(found->gameObject()));
    }
  }
  return m_Instance.Get();
}

void SoundManager::OnCreated() {
  if (!m_Instance) {
    m_Instance = this;
    DontDestroyOnLoad(&RootOf(gameObject()));
  }
  audioPlayer = LoadResource<AudioPlayer>("AudioPlayer");
  if (audioPlayer) audioPlayer->RenderAll();
  // The table's volumes are stored once, before the stored values are read back below. If the
  // table is missing, the flag stays unset and a later start tries again.
  if (audioPlayer && Prefs::GetInt(StoredKeys::kFirstRun, 0) <= 0) {
    GlobalValue::SetGlobalVolume(audioPlayer->GlobalVolume);
    GlobalValue::SetGlobalMusicVolume(audioPlayer->MusicVolume);
    GlobalValue::SetGlobalSoundVolume(audioPlayer->SFXVolume);
    Prefs::SetInt(StoredKeys::kFirstRun, 1);
  }
  // The GlobalValue setters only store, so the audio kit gets its levels here, on every set-up.
  GlobalVolumeChanged(GlobalValue::GlobalVolume());
  GlobalMusicVolumeChanged(GlobalValue::GlobalMusicVolume());
  GlobalSoundVolumeChanged(GlobalValue::GlobalSoundVolume());
}

void SoundManager::PlaySoundFX(const std::string& audioName) {
  // Asked for during a frame, it plays with the other requests of that frame, after the
  // after-frame hooks.
  StartRoutine(PlayAtEndOfFrame(this, audioName));
}

void SoundManager::PlaySoundFX(const ClipPtr& clip) {
  if (audioPlayer && clip) Audio::PlayOneShot(clip);
}

void SoundManager::PlayMusic(const std::string& musicName, float volume, bool loop, bool persist) {
  if (!audioPlayer) return;
  if (ClipPtr clip = audioPlayer->Clip(musicName)) Audio::PlayMusic(clip, volume, loop, persist);
}

// Finds the voice by clip identity, which works because the table returns the same kept clip for a
// name. The result 0 makes pause, resume and stop do nothing.
unsigned long long SoundManager::MusicVoice(const std::string& musicName) const {
  if (!audioPlayer) return 0;
  const ClipPtr clip = audioPlayer->Clip(musicName);
  return clip ? Audio::FindMusic(clip.get()) : 0;
}

void SoundManager::PauseMusic(const std::string& musicName) {
  if (const VoiceId v = MusicVoice(musicName)) Audio::Pause(v);
}

void SoundManager::ResumeMusic(const std::string& musicName) {
  if (const VoiceId v = MusicVoice(musicName)) Audio::Resume(v);
}

void SoundManager::StopMusic(const std::string& musicName) {
  if (const VoiceId v = MusicVoice(musicName)) Audio::Stop(v);
}

void SoundManager::GlobalVolumeChanged(float val) {
  Audio::SetMasterVolume(val);
  Audio::SetListenerVolume(val);
}

void SoundManager::GlobalMusicVolumeChanged(float val) { Audio::SetMusicVolume(val); }

void SoundManager::GlobalSoundVolumeChanged(float val) { Audio::SetEffectsVolume(val); }

TARVELO_REGISTER(SoundManager) {
  // Names the parameter type because PlaySoundFX has two overloads; this registers the one taking
  // a name.
  TARVELO_OVERLOAD(PlaySoundFX, const std::string&);
  TARVELO_OPERATIONS(PauseMusic, ResumeMusic, StopMusic, GlobalVolumeChanged, GlobalMusicVolumeChanged,
                     GlobalSoundVolumeChanged);
}

}  // namespace tarvelo
