#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/GameMusic.h"
#include "game/sound/PlaySFX_OnClick.h"
#include "game/sound/PlaySfxOnEnable.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/audio/Audio.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

constexpr double kDt = 1.0 / 60.0;

// A sound table of three short clips, with first-run volumes (1, 0.6, 0.8).
constexpr const char* kTable = R"({"type": "AudioPlayer", "fields": {
  "GlobalVolume": 1, "MusicVolume": 0.6, "SFXVolume": 0.8,
  "audio": {
    "Beep": {"volume": 0.5, "tones": [{"frequency": 880, "length": 0.1}]},
    "ButtonSound": {"tones": [{"wave": "Square", "frequency": 1200, "length": 0.05}]},
    "PopUp": {"tones": [{"frequency": 600, "endFrequency": 1200, "length": 0.1}]},
    "GameMusic": {"tracks": [{"notes": "A4 C5 E5 A5", "step": 0.25}]}
  }}})";

// A fresh install (empty data folder) and a content folder of its own for each case.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "content" / "resources");
    Application::SetDataFolder((dir / "data").string());
    SetContentDir((dir / "content").string());
  }
  void TearDown() override {
    Prefs::Close();
    Application::SetDataFolder("");
    SetContentDir("content");
    fs::remove_all(dir);
  }
  void WriteTable(const std::string& text = kTable) {
    std::ofstream(dir / "content" / "resources" / "AudioPlayer.json") << text;
    CurrentContent().Clear();
  }
  // The program ends and starts again on the same install.
  void Restart() {
    Prefs::Save();
    Runtime::Reset();
    SetContentDir((dir / "content").string());
  }
  static SilentAudioBackend& Silent() { return *Audio::Silent(); }
  static int Started(const std::string& clip) {
    int n = 0;
    for (const auto& p : Silent().History()) n += p.clip == clip ? 1 : 0;
    return n;
  }
  fs::path dir;
};

TEST_F(SoundTest, FirstRunSeedsTheStoredVolumesOnceAndLaterStartsApplyTheStore) {
  WriteTable();
  ASSERT_NE(SoundManager::Ins()->audioPlayer, nullptr);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("GlobalVolume", -1), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("GlobalMusicVolume", -1), 0.6f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("GlobalSoundVolume", -1), 0.8f);
  EXPECT_EQ(Prefs::GetInt(StoredKeys::kFirstRun, 0), 1);
  EXPECT_FLOAT_EQ(Audio::MusicVolume(), 0.6f);
  EXPECT_FLOAT_EQ(Audio::EffectsVolume(), 0.8f);

  // The music slider stores its value and tells the manager; the manager itself stores nothing.
  SoundManager::Ins()->GlobalMusicVolumeChanged(0.25f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("GlobalMusicVolume", -1), 0.6f);
  GlobalValue::SetGlobalMusicVolume(0.25f);

  Restart();
  SoundManager::Ins();
  EXPECT_FLOAT_EQ(Audio::MusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("GlobalMusicVolume", -1), 0.25f);
  EXPECT_FLOAT_EQ(Audio::EffectsVolume(), 0.8f);
}

TEST_F(SoundTest, WithoutTheTableNothingPlaysButTheStoredVolumesApply) {
  Prefs::SetFloat("GlobalVolume", 0.5f);
  Prefs::SetFloat("GlobalSoundVolume", 0.3f);
  SoundManager* m = SoundManager::Ins();
  EXPECT_EQ(m->audioPlayer, nullptr);
  EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Audio::MusicVolume(), 1);  // absent: the default
  EXPECT_FLOAT_EQ(Audio::EffectsVolume(), 0.3f);
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::kFirstRun));  // nothing to seed from

  m->PlaySoundFX("Beep");
  m->PlayMusic("GameMusic", 1, true, false);
  m->StopMusic("GameMusic");
  Runtime::Frame(kDt);
  EXPECT_TRUE(Silent().History().empty());
}

// What one effect and one music are started at, for the three volumes: the master volume is
// both the library's master and the listener's, so it reaches the groups twice.
TEST_F(SoundTest, GroupVolumesScaleTheirOwnGroupUnderTheMaster) {
  WriteTable();
  struct Case {
    float master, music, sfx;
  } cases[] = {{1, 1, 1}, {1, 0.6f, 0.8f}, {0.5f, 1, 0.4f}, {0.8f, 0, 1}, {0, 1, 1}};
  SoundManager* m = SoundManager::Ins();
  const ClipPtr direct = m->audioPlayer->Clip("Beep");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.master << " " << c.music << " " << c.sfx);
    Silent().ClearHistory();
    m->GlobalVolumeChanged(c.master);
    m->GlobalMusicVolumeChanged(c.music);
    m->GlobalSoundVolumeChanged(c.sfx);
    m->PlaySoundFX("Beep");  // clip volume 0.5
    m->PlayMusic("GameMusic", 0.7f, false, false);
    Audio::PlayDirect(direct, 1);  // a sound outside the library: only the listener reaches it
    Runtime::Frame(kDt);
    float effect = -1, music = -1, other = -1;
    for (const auto& p : Silent().History()) {
      if (p.group == AudioGroup::Effects) effect = p.gain;
      if (p.group == AudioGroup::Direct) other = p.gain;
    }
    for (const auto& [id, v] : Silent().Voices()) {
      if (v.group == AudioGroup::Music) music = v.gain;
    }
    EXPECT_NEAR(effect, c.master * c.master * c.sfx * 0.5f, 1e-6f);
    EXPECT_NEAR(music, c.master * c.master * c.music * 0.7f, 1e-6f);
    EXPECT_NEAR(other, c.master * 0.5f, 1e-6f);
    m->StopMusic("GameMusic");
  }
}

TEST_F(SoundTest, NamedSoundsPlayTogetherAtTheEndOfTheFrameAndUnknownNamesAreIgnored) {
  WriteTable();
  SoundManager* m = SoundManager::Ins();
  m->PlaySoundFX("Beep");
  m->PlaySoundFX("NoSuchSound");
  m->PlaySoundFX("PopUp");
  EXPECT_TRUE(Silent().History().empty());  // not before the frame ends
  Runtime::Frame(kDt);
  ASSERT_EQ(Silent().History().size(), 2u);
  EXPECT_EQ(Silent().History()[0].clip, "Beep");
  EXPECT_EQ(Silent().History()[1].clip, "PopUp");
  EXPECT_EQ(Silent().History()[0].frame, Silent().History()[1].frame);

  // A clip given directly plays at once.
  m->PlaySoundFX(m->audioPlayer->Clip("Beep"));
  EXPECT_EQ(Started("Beep"), 2);
}

TEST_F(SoundTest, OneManagerIsPublishedAndKeptAcrossSceneLoads) {
  WriteTable();
  SoundManager* first = SoundManager::Ins();
  EXPECT_EQ(first->gameObject().name, "SoundManager");
  EXPECT_EQ(first->gameObject().scene(), &Runtime::PersistentScene());
  EXPECT_EQ(SoundManager::Ins(), first);

  // A manager placed in a later scene sets itself up but does not take over.
  GameObject* later = CreateObject("Managers");
  SoundManager* second = later->AddComponent<SoundManager>();
  EXPECT_NE(second->audioPlayer, nullptr);
  EXPECT_EQ(SoundManager::Ins(), first);
  EXPECT_EQ(later->scene(), Runtime::ActiveScene());

  // A manager the first scene holds is the one published, with its whole object tree kept.
  Restart();
  GameObject* root = CreateObject("Systems");
  GameObject* holder = CreateObject("Audio", &root->transform());
  SoundManager* placed = holder->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::Ins(), placed);
  EXPECT_EQ(root->scene(), &Runtime::PersistentScene());
}

TEST_F(SoundTest, GameMusicStartsBeforeTheFirstFrameAndStopsByName) {
  WriteTable();
  GameObject* o = CreateObject("Music");
  o->AddComponent<GameMusic>();
  EXPECT_EQ(Started("GameMusic"), 0);
  Runtime::Frame(kDt);
  ASSERT_EQ(Started("GameMusic"), 1);
  const auto& played = Silent().History().back();
  EXPECT_EQ(played.group, AudioGroup::Music);
  EXPECT_TRUE(played.loop);
  SoundManager* m = SoundManager::Ins();
  const VoiceId music = Audio::FindMusic(m->audioPlayer->Clip("GameMusic").get());
  ASSERT_NE(music, 0u);

  m->PauseMusic("GameMusic");
  EXPECT_TRUE(Audio::IsPaused(music));
  m->ResumeMusic("GameMusic");
  EXPECT_FALSE(Audio::IsPaused(music));
  m->StopMusic("GameMusic");
  EXPECT_FALSE(Audio::IsPlaying(music));
  m->StopMusic("GameMusic");  // not playing: nothing happens
  m->ResumeMusic("Beep");     // a name that is no music
  EXPECT_EQ(Audio::LiveVoiceCount(), 0u);
}

TEST_F(SoundTest, ClickSoundPlaysOncePerClickHoweverOftenTheButtonIsShown) {
  WriteTable();
  GameObject* o = CreateObject("Btn");
  auto* button = o->AddComponent<Button>();
  o->AddComponent<PlaySFX_OnClick>();
  for (int i = 0; i < 3; ++i) {
    o->SetActive(false);
    o->SetActive(true);
  }
  EXPECT_EQ(button->onClick.ListenerCount(), 1u);
  button->Click();
  Runtime::Frame(kDt);
  EXPECT_EQ(Started("ButtonSound"), 1);

  // Hidden, the button has no handler of ours left.
  o->SetActive(false);
  EXPECT_EQ(button->onClick.ListenerCount(), 0u);
}

TEST_F(SoundTest, PopUpSoundFollowsTheShowingAfterItsDelay) {
  WriteTable();
  GameObject* panel = CreateObject("Panel");
  panel->AddComponent<PlaySfxOnEnable>();  // "PopUp" after 0.5 s
  for (int i = 0; i < 24; ++i) Runtime::Frame(kDt);  // 0.4 s
  EXPECT_EQ(Started("PopUp"), 0);
  for (int i = 0; i < 8; ++i) Runtime::Frame(kDt);
  EXPECT_EQ(Started("PopUp"), 1);

  // Hidden before the delay is over: no sound; shown again: a sound of its own.
  panel->SetActive(false);
  panel->SetActive(true);
  Runtime::Frame(kDt);
  panel->SetActive(false);
  for (int i = 0; i < 60; ++i) Runtime::Frame(kDt);
  EXPECT_EQ(Started("PopUp"), 1);
  panel->SetActive(true);
  for (int i = 0; i < 40; ++i) Runtime::Frame(kDt);
  EXPECT_EQ(Started("PopUp"), 2);
}

// Zero crossings per second: a rough pitch, high for chimes, low for thuds.
double Crossings(const AudioClip& clip) {
  int n = 0;
  for (size_t i = 1; i < clip.samples.size(); ++i) n += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0) ? 1 : 0;
  return n / clip.Length();
}

TEST(SoundTable, TheGameTableHoldsEveryNameWithAClipOfItsOwn) {
  const char* source = std::getenv("TARVELO_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  SetContentDir(std::string(source) + "/content");
  const auto* table = LoadResource<AudioPlayer>("AudioPlayer");
  ASSERT_NE(table, nullptr);
  const char* names[] = {"Checkpoint", "Collect", "SpawnFX", "PopUp", "ButtonSound", "LevelUp", "LevelFail",
                         "Buy", "Recolor", "PartsInstall", "DoorOpen", "DoorClose", "GameMusic"};
  std::vector<ClipPtr> clips;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ClipPtr clip = table->Clip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Length(), 0.03);
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    for (const ClipPtr& other : clips) EXPECT_NE(clip->samples, other->samples) << other->name;
    clips.push_back(clip);
  }
  // Effects are short; the music is long enough to loop.
  EXPECT_LT(table->Clip("ButtonSound")->Length(), 0.2);
  EXPECT_GT(table->Clip("GameMusic")->Length(), 5.0);
  // A coin chime rings high, a closing door thuds low.
  EXPECT_GT(Crossings(*table->Clip("Collect")), 1500);
  EXPECT_LT(Crossings(*table->Clip("DoorClose")), 600);
  SetContentDir("content");
}

}  // namespace
}  // namespace tarvelo
