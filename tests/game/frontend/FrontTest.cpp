// The first screen's loader, the main menu and the small components of the front end's scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/Loader.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/ModeHandler.h"
#include "game/frontend/Settings.h"
#include "game/frontend/loading.h"
#include "game/state/GlobalValue.h"
#include "kits/audio/Audio.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleSettings.h"
#include "tests/support/DesktopOnly.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;

// Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
// one: 9.8 s gives 588 frames, 0.3 s gives 18.
int FramesFor(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

// The first screen: the consent panel, the loading panel with its bar (or none), a line for a
// target that did not load.
std::string StartScene(bool bar, bool panelShown, const std::string& target = "MainMenu") {
  // With bar false the Bar object is still in the scene; what is left out is the Loader's
  // reference to it. With panelShown false the scene stands as it does before the consent.
  return std::string(R"({"objects": [
    {"name": "Panel", "active": )") + (panelShown ? "true" : "false") + R"(, "children": [
      {"name": "Bar", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
      {"name": "Problem", "active": false, "components": [{"type": "Text"}]}]},
    {"name": "Loader", "components": [{"type": "Loader", "fields": {"sceneName": ")" + target +
         R"(", "loading": "Panel", "txtProblem": "Panel/Problem")" + (bar ? R"(, "imgLoadingFill": "Panel/Bar")" : "") +
         R"(}}]}]})";
}

// Gives each test its own data folder, a headless application and a fixed frame time, so waits can
// be counted in frames. The engine's state is static, and TearDown has to undo it.
class Front : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir can
    // be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-front-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Application::SetHeadless(true);
    Time::SetFixedFrameTime(kDt);
    Register("MainMenu", 1, R"({"objects": [{"name": "MenuThing"}]})");
  }

  // Clearing the scene list matters because the registered builders hold a pointer to this
  // fixture. Prefs are closed while their folder still exists, before it is deleted.
  void TearDown() override {
    Runtime::Reset();
    SceneManager::Clear();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }

  void Register(const std::string& name, int position, std::string text) {
    // The builder runs when the scene is loaded, not here, so it keeps its own copies of name and
    // text. Text with an unknown component therefore registers without complaint and fails at load
    // time.
    SceneManager::Register(name, position, [this, name, text](Scene& scene, std::vector<std::string>& errors) {
      return LoadSceneText(content, name + ".json", text, scene, errors);
    });
  }

  // The new scene has already run one frame when this returns, which the frame counts in the tests
  // include. A failed ASSERT in here leaves this helper, not the test that called it.
  void Open(const std::string& name) {
    ASSERT_TRUE(SceneManager::LoadScene(name));
    Frames(1);
    ASSERT_EQ(Active(), name);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
  }
  static std::string Active() { return SceneManager::ActiveScene()->name; }
  template <class T>
  static T* Get(const char* path) {
    // The true makes inactive objects findable too, such as a hidden Panel or Profile. A path that
    // is not found gives null, which most callers dereference unchecked, so a misspelt path
    // crashes the test.
    GameObject* o = FindObject(path, true);
    return o ? o->GetComponent<T>() : nullptr;
  }

  ContentLibrary content{"."};
  fs::path dir;
};

// ---- the first screen ----

TEST_F(Front, TheBarLetsTheMenuInNoEarlierThanItsFillTime) {
  Register("Start", 0, StartScene(true, true));
  // Set before the scene opens, so the 1 expected two frames later must come from the first screen
  // itself.
  Time::SetTimeScale(0.001f);
  Open("Start");
  Frames(1);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  // With the two frames already run this makes 590, or 9.83 s, just short of the 9.9 s the bar
  // takes. The 18 frames further down bring it to 608, or 10.13 s.
  Frames(FramesFor(9.8f));
  EXPECT_EQ(Active(), "Start") << "the menu loads in the background long before the bar is full";
  ASSERT_TRUE(Get<Loader>("Loader")->Pending());
  // 0.9 is where a load rests once it is built but not yet allowed to activate.
  EXPECT_FLOAT_EQ(Get<Loader>("Loader")->Pending()->progress, 0.9f);
  Frames(FramesFor(0.3f));
  EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(Front, ASlowLoadKeepsTheFullBarUntilItIsBuilt) {
  TARVELO_DESKTOP_ONLY("the browser build, with one thread, builds a background scene within one frame");
  // 900 pieces, one a frame: longer than the 9.9 s the bar takes.
  SceneManager::Register("MainMenu", 1, [](Scene& s, std::vector<std::string>&) {
    for (int i = 0; i < 900; ++i) {
      // The objects are created in small steps with a checkpoint after each, where the build can
      // pause and report its share, here from 0 up to 899/900.
      s.Create("Piece");
      SceneBuild::Checkpoint(static_cast<float>(i) / 900);
    }
    return true;
  });
  // A slice of 0 gives the build no time beyond one piece a frame, so its length is fixed in
  // frames and does not vary with the speed of the machine.
  SceneManager::SetBackgroundSlice(0);
  Register("Start", 0, StartScene(true, true));
  Open("Start");
  // 701 frames are 11.7 s, past the bar's 9.9 s but short of the 900 pieces. The 250 frames below
  // bring the total to 951, enough for the build to end.
  Frames(700);
  EXPECT_EQ(Active(), "Start");
  EXPECT_FLOAT_EQ(Get<Image>("Panel/Bar")->fillAmount, 1);
  // The loader has already given its permission, so the unfinished build is all that still holds
  // the menu back.
  EXPECT_TRUE(Get<Loader>("Loader")->Pending()->allowSceneActivation);
  EXPECT_LT(Get<Loader>("Loader")->Pending()->progress, 0.9f);
  Frames(250);
  EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(Front, AHiddenPanelHoldsTheBarUntilTheConsent) {
  Register("Start", 0, StartScene(true, false));
  Open("Start");
  // Longer than the bar takes to fill. The fill must still be 0 afterwards, so time spent behind
  // the hidden panel does not count.
  Frames(FramesFor(12));
  EXPECT_EQ(Active(), "Start");
  EXPECT_FLOAT_EQ(Get<Image>("Panel/Bar")->fillAmount, 0);
  // Built behind the notice, once: the consent reuses the pending load.
  auto pending = Get<Loader>("Loader")->Pending();
  ASSERT_TRUE(pending);
  // Stores the consent and shows the panel, from which point the bar's time runs.
  Get<Loader>("Loader")->AcceptPrivacyPolicy();
  EXPECT_EQ(GlobalValue::PrivacyPoilcy(), 1);
  EXPECT_TRUE(FindObject("Panel", true)->activeSelf());
  Frames(2);
  // The same pending load as before the consent; a second one would build the menu twice.
  EXPECT_EQ(Get<Loader>("Loader")->Pending(), pending);
  EXPECT_FALSE(pending->dropped);
  // Counted from the consent: 2 + 582 frames are 9.73 s, still too early, and 24 more make 10.13
  // s.
  Frames(FramesFor(9.7f));
  EXPECT_EQ(Active(), "Start");
  Frames(FramesFor(0.4f));
  EXPECT_EQ(Active(), "MainMenu");
}

// With no bar there is no fill time to wait out, so a single frame after the consent is enough,
// against 9.9 s with one.
TEST_F(Front, WithoutABarTheConsentOpensTheMenuAtOnce) {
  Register("Start", 0, StartScene(false, false));
  Open("Start");
  EXPECT_EQ(Active(), "Start") << "the panel is hidden: the first frame waits for the consent";
  Get<Loader>("Loader")->AcceptPrivacyPolicy();
  Frames(1);
  EXPECT_EQ(Active(), "MainMenu");
}

// Covers two ways to fail: "Game" is not in the scene list at all, while "Broken" is listed but
// names a component type that does not exist.
TEST_F(Front, ATargetThatDoesNotLoadFallsBackToTheMenuAndSaysWhy) {
  struct Case {
    const char* target;
    const char* says;
  };
  Register("Broken", 7, R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})");
  for (const Case& c : {Case{"Game", "Scene \"Game\" is not in the scene list."},
                        Case{"Broken", "Scene \"Broken\" could not be loaded: "}}) {
    SCOPED_TRACE(c.target);
    Register("Start", 0, StartScene(true, true, c.target));
    Open("Start");
    Frames(3);
    Text* problem = Get<Text>("Panel/Problem");
    // The scene file has this line inactive, so the loader must have switched it on.
    EXPECT_TRUE(problem->gameObject().activeSelf());
    // rfind from position 0 tests for a prefix. The message for "Broken" goes on after the colon
    // with the errors of the load, which are not pinned here.
    EXPECT_EQ(problem->text.rfind(c.says, 0), 0u) << problem->text;
    Frames(FramesFor(10.2f));
    EXPECT_EQ(Active(), "MainMenu");
  }
}

TEST_F(Front, TheLoadingScreenFallsBackFromARefusedSceneToTheCityThenTheMenu) {
  Register("Broken", 7, R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})");
  Register("Loading", 4, R"({"objects": [
      {"name": "Bar", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
      {"name": "Loader", "components": [{"type": "loading", "fields": {"imgLoadingFill": "Bar"}}]}]})");
  // This preference names the scene the loading screen tries first. It stays "Broken" for both
  // passes, so the city joining the list is what changes the outcome.
  Prefs::SetString("Mode", "Broken");
  Open("Loading");
  Frames(FramesFor(10.2f));
  EXPECT_EQ(Active(), "MainMenu") << "no city in this list either";
  Register("Main Scene", 5, R"({"objects": []})");
  // The alias lets the city be asked for as "5_MainScene", while Active() reports the name it is
  // listed under.
  SceneManager::RegisterAlias("5_MainScene", "Main Scene");
  Open("Loading");
  Frames(FramesFor(10.2f));
  EXPECT_EQ(Active(), "Main Scene");
}

TEST_F(Front, TheStoredConsentOpensTheFirstScreenOnItsLoadingPanel) {
  for (int consent : {0, 1}) {
    SCOPED_TRACE(consent);
    // In the scene text the notice is shown and the panel hidden. A stored 0 leaves both as they
    // are; a stored 1 has to swap both within the single frame Open runs.
    GlobalValue::SetPrivacyPoilcy(consent);
    Register("Start", 0, R"({"objects": [
      {"name": "Notice"}, {"name": "Panel", "active": false},
      {"name": "Gate", "components": [{"type": "PrivacyNotice", "fields": {"notice": "Notice", "loading": "Panel"}}]}]})");
    Open("Start");
    EXPECT_EQ(FindObject("Notice", true)->activeSelf(), consent == 0);
    EXPECT_EQ(FindObject("Panel", true)->activeSelf(), consent == 1);
  }
}

// ---- the main menu ----

constexpr const char* kMenu = R"({"objects": [
  {"name": "Ctrl0", "components": [{"type": "Image"}]},
  {"name": "Ctrl1", "components": [{"type": "Image"}]},
  {"name": "Ctrl2", "components": [{"type": "Image"}]},
  {"name": "Master", "components": [{"type": "Slider", "fields": {"value": 0.5}}]},
  {"name": "Music", "components": [{"type": "Slider", "fields": {"value": 0.5}}]},
  {"name": "Sound", "components": [{"type": "Slider", "fields": {"value": 0.5}}]},
  {"name": "Profile", "active": false},
  {"name": "Avatar", "components": [{"type": "Image"}]},
  {"name": "Name", "components": [{"type": "InputField"}]},
  {"name": "Age", "components": [{"type": "InputField", "fields": {"contentType": "IntegerNumber"}}]},
  {"name": "Av0", "components": [{"type": "Image", "fields": {"sprite": "Pic0"}}, {"type": "Button"}]},
  {"name": "Av1", "components": [{"type": "Image", "fields": {"sprite": "Pic1"}}, {"type": "Button"}]},
  {"name": "Av2", "components": [{"type": "Image", "fields": {"sprite": "Pic2"}}, {"type": "Button"}]},
  {"name": "Coins", "components": [{"type": "Text"}]},
  {"name": "Menu", "components": [
    {"type": "MainMenu", "fields": {"imgCtrls": ["Ctrl0", "Ctrl1", "Ctrl2"], "txtTotalCoins": "Coins",
      "sliderGlobalVol": "Master", "sliderMusicVol": "Music", "sliderSoundVol": "Sound", "userProfile": "Profile",
      "imgAvatar": "Avatar", "inputName": "Name", "inputAge": "Age", "btnAvatars": ["Av0", "Av1", "Av2"]}},
    {"type": "ObjectEvents", "fields": {"onCreated": [
      {"target": "Menu", "component": "MainMenu", "operation": "InitValues"},
      {"target": "Menu", "component": "MainMenu", "operation": "InitPlayerProfile"}]}}]}]})";

// Runs the tests against a full menu scene. Its ObjectEvents call InitValues and InitPlayerProfile
// on creation, so preferences must be stored before Open to show up in the controls.
class Menu : public Front {
 protected:
  void SetUp() override {
    Front::SetUp();
    // Has to follow Front::SetUp, whose plain "MainMenu" it replaces. Garage takes position 2,
    // right after the menu, as the scene PlayLevel should lead to.
    Register("MainMenu", 1, kMenu);
    Register("Garage", 2, R"({"objects": []})");
  }
  // Hides Front::Open, hence the qualified call. The pointer belongs to the scene just opened;
  // opening the menu again builds new objects, so it must be fetched again.
  MainMenu* Open() {
    Front::Open("MainMenu");
    return Get<MainMenu>("Menu");
  }
  static Color ColorOf(const char* path) { return Get<Image>(path)->color; }
};

TEST_F(Menu, EachControlChoiceStoresItsNumberSetsTheKitAndHighlightsItsPicture) {
  struct Case {
    void (MainMenu::*choose)();
    int stored;
    ControlScheme kit;
  };
  MainMenu* menu = Open();
  const Color selected{0, 1, 1, 1}, normal{1, 1, 1, 1};
  for (const Case& c : {Case{&MainMenu::Buttons, 0, ControlScheme::Buttons},
                        Case{&MainMenu::Stearing, 1, ControlScheme::SteeringWheel},
                        Case{&MainMenu::Tilt, 2, ControlScheme::Tilt}}) {
    SCOPED_TRACE(c.stored);
    (menu->*c.choose)();
    EXPECT_EQ(Prefs::GetInt("SelectedControls", -1), c.stored);
    EXPECT_EQ(menu->selectedControls, c.stored);
    EXPECT_EQ(VehicleSettings::Get().controlScheme, c.kit);
    // All three pictures are checked after each choice, so the former highlight must be taken
    // back: once Stearing is chosen, Ctrl1 is coloured and Ctrl0 is white again.
    for (int k = 0; k < 3; ++k) {
      const std::string path = "Ctrl" + std::to_string(k);
      EXPECT_EQ(ColorOf(path.c_str()), k == c.stored ? selected : normal) << path;
    }
  }
}

TEST_F(Menu, AStoredControlNumberOutOfRangeHighlightsNothing) {
  // There are three pictures, numbered 0 to 2, so using 7 as an index unchecked would read past
  // the list.
  Prefs::SetInt("SelectedControls", 7);
  Open();
  Frames(1);
  for (const char* path : {"Ctrl0", "Ctrl1", "Ctrl2"}) EXPECT_EQ(ColorOf(path), (Color{1, 1, 1, 1})) << path;
}

TEST_F(Menu, SlidersShowTheStoredVolumesAndEachChangesOnlyItsOwn) {
  struct Case {
    const char* slider;
    const char* key;
    float (*library)();
  };
  // Three different values, none of them the 0.5 the scene file gives its sliders, so a slider
  // wired to the wrong volume or left unset shows up.
  GlobalValue::SetGlobalVolume(0.7f);
  GlobalValue::SetGlobalMusicVolume(0.6f);
  GlobalValue::SetGlobalSoundVolume(0.4f);
  Prefs::SetInt("FirstRun", 1);
  Open();
  EXPECT_FLOAT_EQ(Get<Slider>("Master")->value, 0.7f);
  EXPECT_FLOAT_EQ(Get<Slider>("Music")->value, 0.6f);
  EXPECT_FLOAT_EQ(Get<Slider>("Sound")->value, 0.4f);
  for (const Case& c : {Case{"Master", "GlobalVolume", &Audio::MasterVolume},
                        Case{"Music", "GlobalMusicVolume", &Audio::MusicVolume},
                        Case{"Sound", "GlobalSoundVolume", &Audio::EffectsVolume}}) {
    SCOPED_TRACE(c.slider);
    // Taken anew each round because the earlier rounds have changed their own volume: before Sound
    // is moved the three are 0.25, 0.25 and 0.4.
    const float before[] = {GlobalValue::GlobalVolume(), GlobalValue::GlobalMusicVolume(),
                            GlobalValue::GlobalSoundVolume()};
    Get<Slider>(c.slider)->SetValue(0.25f);
    // The fallback of -1 is no volume the test uses, so a key that was never written fails the
    // check.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(c.key, -1), 0.25f);
    EXPECT_FLOAT_EQ(c.library(), 0.25f);
    const char* keys[] = {"GlobalVolume", "GlobalMusicVolume", "GlobalSoundVolume"};
    for (int k = 0; k < 3; ++k) {
      // Made a std::string because comparing two const char pointers would compare addresses, not
      // text.
      if (std::string(keys[k]) != c.key) {
        EXPECT_FLOAT_EQ(Prefs::GetFloat(keys[k], -1), before[k]) << keys[k];
      }
    }
  }
}

TEST_F(Menu, TheProfileOpensByItselfASecondAfterTheFirstLaunchOnly) {
  Open();
  // With Open's frame this is 55 frames, or 0.92 s; the 12 below make 67, or 1.12 s, so the
  // opening falls between the two checks.
  Frames(FramesFor(0.9f));
  EXPECT_FALSE(FindObject("Profile", true)->activeSelf());
  Frames(FramesFor(0.2f));
  EXPECT_TRUE(FindObject("Profile", true)->activeSelf());
  EXPECT_EQ(Prefs::GetInt("FirstLaunchProfile", 0), 1);
  // The stored FirstLaunchProfile outlives the scene, so the reopened menu keeps the profile
  // closed even after two seconds.
  Open();
  Frames(FramesFor(2));
  EXPECT_FALSE(FindObject("Profile", true)->activeSelf());
}

TEST_F(Menu, TheProfileShowsTheStoredOrADrawnAgeAndStoresWhatIsEntered) {
  // No age stored: a fresh one from 18 to 27 each opening, and none written.
  std::set<std::string> shown;
  for (int i = 0; i < 20; ++i) {
    Open();
    const std::string age = Get<InputField>("Age")->text;
    EXPECT_GE(std::stoi(age), 18);
    EXPECT_LE(std::stoi(age), 27);
    shown.insert(age);
  }
  // Twenty even draws from ten ages would all agree about once in 10^19 runs, so a single value
  // means the age is not drawn anew.
  EXPECT_GT(shown.size(), 1u);
  // Putting a drawn age into the field must not count as the player entering it.
  EXPECT_FALSE(Prefs::HasKey("PlayerAge"));
  EXPECT_EQ(Get<InputField>("Name")->text, "Driver");
  Get<InputField>("Name")->SetText("Robin");
  Get<InputField>("Name")->EndEdit();
  EXPECT_EQ(GlobalValue::PlayerName(), "Robin");
  struct Case {
    const char* typed;
    int stored;
  };
  // Fetched after the loop, so it belongs to the last menu opened.
  MainMenu* menu = Get<MainMenu>("Menu");
  // Only a whole number is an age; anything else leaves the stored one.
  for (const Case& c : {Case{"42", 42}, Case{"abc", 42}, Case{"", 42}, Case{"12x", 42}, Case{"3.5", 42},
                        Case{"99999999999", 42}, Case{"30", 30}}) {
    SCOPED_TRACE(c.typed);
    // 42 goes in first, so the bad entries have a known value to leave alone. "12x" and "3.5"
    // start with digits and would pass as 12 and 3 if the rest were ignored; 99999999999 is beyond
    // a 32-bit int. The closing 30 shows that valid entries still get through.
    menu->SetPlayerAge(c.typed);
    EXPECT_EQ(Prefs::GetInt("PlayerAge", -1), c.stored);
  }
  Open();
  EXPECT_EQ(Get<InputField>("Age")->text, "30");
  EXPECT_EQ(Get<InputField>("Name")->text, "Robin");
}

TEST_F(Menu, AnAvatarButtonShowsItsPictureAndAStoredNumberOutOfRangeShowsTheFirst) {
  // 9 is beyond the three avatar buttons, so the first one's picture is shown instead.
  GlobalValue::SetPlayerAvatar(9);
  Open();
  EXPECT_EQ(Get<Image>("Avatar")->sprite, "Pic0");
  // The number stored is the button's place in btnAvatars, counted from 0, so Av2 stores 2.
  // Opening the menu again must then find the picture from that number.
  Get<Button>("Av2")->Click();
  EXPECT_EQ(Get<Image>("Avatar")->sprite, "Pic2");
  EXPECT_EQ(GlobalValue::PlayerAvatar(), 2);
  Open();
  EXPECT_EQ(Get<Image>("Avatar")->sprite, "Pic2");
}

TEST_F(Menu, AVideoGivesItsCoinsWithoutAVideoAndPlayOpensTheNextScene) {
  GlobalValue::SetTotalCoins(50);
  MainMenu* menu = Open();
  // Adds 1000 to the 50 stored, and the coin text must follow at once, as no frame is run before
  // it is read.
  menu->WatchVideo();
  EXPECT_EQ(GlobalValue::TotalCoins(), 1050);
  EXPECT_EQ(Get<Text>("Coins")->text, "1050");
  // The mode is stored immediately, but the scene changes with the next frame.
  menu->PlayLevel(3);
  EXPECT_EQ(GlobalValue::ModeSelected(), 3);
  Frames(1);
  EXPECT_EQ(Active(), "Garage");
}

TEST_F(Menu, LinksRateAndQuit) {
  MainMenu* menu = Open();
  menu->RateGame();
  menu->OpenURL("https://example.org/more");
  // Guards the size() - 2 below, which would wrap around on a shorter list. Counting from the end
  // lets the test hold even if earlier links are in the list.
  ASSERT_GE(Application::OpenedURLs().size(), 2u);
  const auto& urls = Application::OpenedURLs();
  EXPECT_EQ(urls[urls.size() - 2], "market://details?id=" + Application::Identifier());
  EXPECT_EQ(urls.back(), "https://example.org/more");
  menu->ExitNow();
  // Quitting is a request that the test can read back; the process itself runs on.
  EXPECT_TRUE(Runtime::QuitRequested());
}

// ---- components the scenes carry ----

TEST_F(Front, ModeHandlerTakesTheStoredMode) {
  struct Case {
    int stored;  // -1: none stored
    Mode mode;
  };
  Register("Game", 5, R"({"objects": [{"name": "H", "components": [{"type": "ModeHandler"}]}]})");
  for (const Case& c : {Case{-1, Mode::Career}, Case{1, Mode::Parking}, Case{2, Mode::Stunts}, Case{3, Mode::Drift}}) {
    SCOPED_TRACE(c.stored);
    if (c.stored < 0) {
      // A missing key and a stored number are different cases: with none stored the mode has to
      // come out as Career.
      Prefs::DeleteKey("SelectedMode");
    } else {
      GlobalValue::SetModeSelected(c.stored);
    }
    // mode is static and outlives the scene, so it could already be right by chance. It starts as
    // Drift, or as Career when Drift is expected.
    ModeHandler::mode = c.mode == Mode::Drift ? Mode::Career : Mode::Drift;  // not what it should become
    Open("Game");
    EXPECT_EQ(ModeHandler::mode, c.mode);
  }
}

// The object tagged MainCamera is Eye, which has no ChaseCamera of its own; its parent Rig carries
// it. CamConfig therefore has to look upwards from the main camera before it can set the distance
// and height.
TEST_F(Front, CamConfigSetsTheChaseCameraOfTheMainCamerasRig) {
  Register("Game", 5, R"({"objects": [
    {"name": "Rig", "components": [{"type": "ChaseCamera"}], "children": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
    {"name": "Config", "components": [{"type": "CamConfig", "fields": {"tpsDistance": 9, "tpsHeight": 3.5}}]}]})");
  Open("Game");
  Frames(1);
  auto* cam = Get<ChaseCamera>("Rig");
  EXPECT_EQ(Get<CamConfig>("Config")->cam.Get(), cam);
  EXPECT_FLOAT_EQ(cam->tpsDistance, 9);
  EXPECT_FLOAT_EQ(cam->tpsHeight, 3.5f);
}

TEST_F(Front, OneNeverSleepStaysAwakeAcrossScenesHoweverOftenTheFirstScreenOpens) {
  Register("Start", 0, R"({"objects": [{"name": "Awake", "components": [{"type": "NeverSleep"}]},
                                        {"name": "Testing", "components": [{"type": "TestingValues"}]}]})");
  // Both settings start as the opposite of what is expected, so the checks at the end cannot pass
  // on values that were there before.
  VehicleSettings::SetInputControllerType(InputControllerType::Keyboard);
  Application::SetSleepTimeout(Application::kSystemSleep);
  // Start is opened three times and brings a NeverSleep each time, so duplicates must give way to
  // one. The count is taken in MainMenu, whose scene has none, so the one found must have come
  // across from Start.
  for (int i = 0; i < 3; ++i) {
    Open("Start");
    Open("MainMenu");
  }
  Frames(1);
  EXPECT_EQ(Application::SleepTimeout(), Application::kNeverSleep);
  EXPECT_EQ(VehicleSettings::Get().controllerType, InputControllerType::Mobile);
  EXPECT_EQ(FindObjectsOfType<NeverSleep>().size(), 1u);
}

}  // namespace
}  // namespace tarvelo
