/*
 * Drives the Audio functions against a silent backend and reads back what each voice was given:
 * gain, pitch, group, pause and loop flags. A fresh backend is installed before each case. Time
 * moves only through Runtime::Frame, so a voice runs out only when frames are run, whereas volume
 * changes and stops show at once. Voices are followed by the id returned when they start.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "kits/audio/Audio.h"
#include "kits/audio/ClipSynth.h"

namespace tarvelo {
namespace {

// The tone is filled in by position, so the values must keep the order of ToneRecipe's fields.
// clipVolume is a further factor in the voice's gain, separate from the volume passed when
// playing.
ClipPtr Beep(const char* name, float seconds = 0.5f, float clipVolume = 1) {
  ClipRecipe r;
  r.volume = clipVolume;
  r.tones.push_back(ToneRecipe{Wave::Sine, 0, seconds, 440, 0, 0.5f, 0.005f, 0, 0.02f, 0, 0});
  return Synthesize(r, name);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::SetBackend(std::make_unique<SilentAudioBackend>()); }
  SilentAudioBackend& Silent() { return *Audio::Silent(); }
};

// In the second row the effect gets 0.5 * 0.8 * 0.5 * 0.8 = 0.16 and the music 0.5 * 0.6 * 0.7 =
// 0.21. The direct voice keeps 0.9, since only the listener volume scales it. With a master of 0
// the group voices still exist, at gain zero.
TEST_F(AudioTest, GroupsMultiplyMasterGroupAndClipVolume) {
  struct Case {
    float master, music, effects, listener;
  };
  const Case cases[] = {{1, 1, 1, 1}, {0.5f, 0.6f, 0.8f, 1}, {0.5f, 1, 0.25f, 0.5f}, {0, 1, 1, 1}};
  for (const Case& c : cases) {
    Audio::StopAll();
    Audio::SetMasterVolume(c.master);
    Audio::SetMusicVolume(c.music);
    Audio::SetEffectsVolume(c.effects);
    Audio::SetListenerVolume(c.listener);
    const VoiceId sfx = Audio::PlayOneShot(Beep("sfx", 0.5f, 0.5f), 0.8f);
    const VoiceId music = Audio::PlayMusic(Beep("tune", 2), 0.7f, true, false);
    const VoiceId direct = Audio::PlayDirect(Beep("engine"), 0.9f);
    EXPECT_FLOAT_EQ(Silent().Find(sfx)->gain, c.listener * c.master * c.effects * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(Silent().Find(music)->gain, c.listener * c.master * c.music * 0.7f);
    EXPECT_FLOAT_EQ(Silent().Find(direct)->gain, c.listener * 0.9f);
  }
}

TEST_F(AudioTest, VolumeChangesReachVoicesAlreadyPlaying) {
  const VoiceId music = Audio::PlayMusic(Beep("tune", 2), 0.5f, true, true);
  const VoiceId sfx = Audio::PlayOneShot(Beep("sfx"));
  Audio::SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(Silent().Find(music)->gain, 0.25f);
  EXPECT_FLOAT_EQ(Silent().Find(sfx)->gain, 1.0f);
  Audio::SetMasterVolume(0);
  // The master volume does not reach direct voices, so the listener must be zero too before the
  // one started next is silent. Silent is not stopped: it still counts as playing.
  Audio::SetListenerVolume(0);
  const VoiceId direct = Audio::PlayDirect(Beep("engine"));
  EXPECT_FLOAT_EQ(Silent().AudibleGain(), 0.0f);
  EXPECT_TRUE(Audio::IsPlaying(direct));
  Audio::SetMasterVolume(2);  // out of range reads as 1
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
}

TEST_F(AudioTest, OneShotsEndAndMusicLoops) {
  const VoiceId sfx = Audio::PlayOneShot(Beep("sfx", 0.1f));
  const VoiceId loop = Audio::PlayMusic(Beep("tune", 0.2f), 1, true, true);
  const VoiceId once = Audio::PlayMusic(Beep("jingle", 0.2f), 1, false, true);
  // Thirty frames make 0.5 s, longer than both the 0.1 s effect and the 0.2 s jingle, so only the
  // looping tune is left.
  for (int i = 0; i < 30; ++i) Runtime::Frame(1.0 / 60);
  EXPECT_FALSE(Audio::IsPlaying(sfx));
  EXPECT_FALSE(Audio::IsPlaying(once));
  EXPECT_TRUE(Audio::IsPlaying(loop));
  EXPECT_EQ(Audio::LiveVoiceCount(), 1u);
}

// The lookup goes by clip pointer and considers music voices only, so the same ClipPtr is kept and
// used throughout. Starting a clip that is already playing as music returns the existing id, even
// when another volume is asked for.
TEST_F(AudioTest, FindMusicByClipThenPauseResumeStop) {
  const ClipPtr tune = Beep("tune", 1);
  EXPECT_EQ(Audio::FindMusic(tune.get()), 0u);
  Audio::PlayOneShot(tune);  // a sound effect of the same clip is not music
  EXPECT_EQ(Audio::FindMusic(tune.get()), 0u);
  const VoiceId music = Audio::PlayMusic(tune, 1, true, true);
  EXPECT_EQ(Audio::FindMusic(tune.get()), music);
  EXPECT_EQ(Audio::PlayMusic(tune, 0.5f, true, true), music) << "a second start keeps one copy";
  Audio::Pause(music);
  EXPECT_TRUE(Silent().Find(music)->paused);
  for (int i = 0; i < 90; ++i) Runtime::Frame(1.0 / 60);
  EXPECT_EQ(Audio::FindMusic(tune.get()), music) << "paused music is still found";
  Audio::Resume(music);
  EXPECT_FALSE(Silent().Find(music)->paused);
  Audio::Stop(music);
  EXPECT_EQ(Audio::FindMusic(tune.get()), 0u);
  EXPECT_EQ(Silent().Find(music), nullptr);
}

// The last PlayMusic argument decides whether the music survives a scene change. Both tunes loop,
// so neither can end by its length, and the frame run after loading A lets them start with that
// scene in place.
TEST_F(AudioTest, OnlyPersistentMusicOutlivesItsScene) {
  SceneManager::Register("A", 0, [](Scene&, std::vector<std::string>&) { return true; });
  SceneManager::Register("B", 1, [](Scene&, std::vector<std::string>&) { return true; });
  SceneManager::LoadScene("A");
  Runtime::Frame(1.0 / 60);
  const VoiceId kept = Audio::PlayMusic(Beep("menu", 1), 1, true, true);
  const VoiceId dropped = Audio::PlayMusic(Beep("level", 1), 1, true, false);
  SceneManager::LoadScene("B");
  Runtime::Frame(1.0 / 60);
  EXPECT_TRUE(Audio::IsPlaying(kept));
  EXPECT_FALSE(Audio::IsPlaying(dropped));
  EXPECT_EQ(Silent().Find(dropped), nullptr);
}

// An engine's loop: an effect at the effects volume that plays until stopped, whose volume and
// pitch follow the car.
TEST_F(AudioTest, LoopsPlayUntilStoppedAtTheirVolumeAndPitch) {
  Audio::SetEffectsVolume(0.5f);
  const VoiceId loop = Audio::PlayLoop(Beep("engine", 0.2f), 0.8f);
  ASSERT_NE(loop, 0u);
  EXPECT_EQ(Silent().Find(loop)->group, AudioGroup::Effects);
  EXPECT_TRUE(Silent().Find(loop)->loop);
  EXPECT_FLOAT_EQ(Audio::VoiceGain(loop), 0.4f);
  // The new volume replaces the 0.8 given at the start and is still scaled by the effects volume:
  // 0.5 * 0.2 = 0.1.
  Audio::SetVolume(loop, 0.2f);
  EXPECT_FLOAT_EQ(Silent().Find(loop)->gain, 0.1f);
  Audio::SetPitch(loop, 1.8f);
  EXPECT_FLOAT_EQ(Silent().Find(loop)->pitch, 1.8f);
  EXPECT_FLOAT_EQ(Audio::Pitch(loop), 1.8f);
  Audio::SetPitch(loop, 50);  // kept within two octaves
  EXPECT_FLOAT_EQ(Audio::Pitch(loop), 4.0f);
  for (int i = 0; i < 30; ++i) Runtime::Frame(0.1);
  EXPECT_TRUE(Audio::IsPlaying(loop)) << "three seconds of a 0.2 s clip";
  Audio::Stop(loop);
  EXPECT_FALSE(Audio::IsPlaying(loop));
  // A stopped voice's id is still accepted here and reads as the normal pitch, not the last one
  // set.
  EXPECT_FLOAT_EQ(Audio::Pitch(loop), 1.0f);
}

}  // namespace
}  // namespace tarvelo
