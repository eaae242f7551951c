// The open-world controller and the player car against the real "Main Scene" content. Contacts
// are handed to the car's hooks as the physics would hand them, so each case can aim at one rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/openworld/CarController.h"
#include "game/openworld/CarDealerCheckpoint.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/GameController.h"
#include "game/openworld/PickupCash.h"
#include "game/state/GlobalValue.h"
#include "game/state/PlayerData.h"
#include "game/state/StoredKeys.h"
#include "kits/audio/Audio.h"
#include "kits/vehicle/HandlingPreset.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;
// Loads the "Main Scene" for every test and plays it in fixed frames of 1/60 s, calling the
// controller's and the car's methods directly. SetUp gives each test a temporary data folder, a
// fixed random seed and a fixed frame time; Start then loads the scene and fetches the world and
// the car. Stored settings that the scene reads as it starts have to be written before Start.
// Results are read from scene objects by path, from the stored values and from the controllers'
// fields. Tests with several cases reset the runtime between them, but stored values survive that
// reset.
constexpr float kDt = 1.0f / 60.0f;

class OpenWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the string has to be writable, and afterwards
    // it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-world-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Random::Seed(11);
    // The content is found through this environment variable; without it the setup fails and the
    // test body does not run.
    const char* source = std::getenv("TARVELO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadSceneList(std::string(source) + "/content", &errors)) << (errors.empty() ? "" : errors[0]);
    Time::SetFixedFrameTime(kDt);
  }

  // A failed ASSERT in here only leaves this method, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with world and car still null.
  void Start() {
    ASSERT_TRUE(SceneManager::LoadScene("Main Scene"));
    // Two frames let the scene's start-up work run before its errors and the two instances are
    // read.
    Frames(2);
    ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors()[0];
    world = GameController::ins.Get();
    car = CarController::ins.Get();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(car, nullptr);
  }

  // The order matters: the scene goes first, then the stored values are closed, and only then is
  // the folder they live in removed.
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
  }
  // Rounding keeps the frame count right when the division lands just below a whole number: 0.2 s
  // is 12 frames, where cutting off 11.99 would give 11.
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  // Inactive objects are found too, since many checks are about hidden panels. A wrong path throws
  // and names itself instead of ending in a null pointer.
  static GameObject& Object(const std::string& path) {
    GameObject* o = FindObject(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // An object whose own flag is on but whose parent is hidden counts as not shown.
  static bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  static std::string TextAt(const std::string& path) { return Object(path).GetComponent<Text>()->text; }

  void Enter(const std::string& triggerPath) { car->OnTriggerEnter(*Object(triggerPath).GetComponent<Collider>()); }

  GameController* world = nullptr;
  CarController* car = nullptr;
  fs::path dir;
};

TEST_F(OpenWorld, ClockTextForTheDocumentedTimes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded, so 59.9 still reads 00:59. The hours appear once there is a
  // full one: 3725 is 1 h, 2 min and 5 s, while 600 stays at two parts.
  for (const Case& c : {Case{75.5f, "01:15"}, Case{3725, "01:02:05"}, Case{3600, "01:00:00"}, Case{59.9f, "00:59"},
                        Case{0.4f, "00:00"}, Case{9, "00:09"}, Case{600, "10:00"}}) {
    EXPECT_EQ(world->convertToHHMMSS(c.seconds), c.text) << c.seconds;
  }
  // Formatting is what runs the mission clock down.
  world->interval = 5;
  world->convertToHHMMSS(5);
  // One frame's time is gone after a single call, about 0.017 s, so an extra call just to get the
  // text would make the clock run faster.
  EXPECT_FLOAT_EQ(world->interval, 5 - Time::DeltaTime());
}

TEST_F(OpenWorld, StartSpawnsTheSelectedCarAndSetsTheSceneUp) {
  // Written before Start, because the scene picks the car, the coins and the settings from them as
  // it starts.
  GlobalValue::SetSelectedVehicle(2);
  GlobalValue::SetTotalCoins(340);
  GlobalValue::SetGlobalMusicVolume(0.25f);
  Prefs::SetInt(StoredKeys::kFirstRun, 1);  // not the first run: the stored volume stands
  Prefs::SetInt(StoredKeys::kSelectedControls, 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(world->currentPlayer);
  EXPECT_EQ(world->currentPlayer->name, "Pickup");
  EXPECT_EQ(world->carController.Get(), world->currentPlayer->GetComponent<VehicleController>());
  const glm::vec3 spawn = Object("SpawnPoint").transform().Position();
  // Only the horizontal distance counts, as the car may settle in height during the first two
  // frames.
  EXPECT_LT(glm::length(glm::vec2(world->currentPlayer->transform().Position().x - spawn.x,
                                  world->currentPlayer->transform().Position().z - spawn.z)),
            0.5f);
  EXPECT_EQ(TextAt("Canvas/CoinsPanel/Coins"), "340");
  // The slider shows the stored volume and no handler wrote anything at start.
  EXPECT_FLOAT_EQ(Object("Canvas/PauseCanvas/Music").GetComponent<Slider>()->value, 0.25f);
  EXPECT_FALSE(Prefs::HasKey("GlobalVolume"));
  EXPECT_EQ(VehicleSettings::Get().handlingPreset, 3);
  EXPECT_EQ(Object("Canvas/PauseCanvas/CtrlWheel").GetComponent<Image>()->color, world->clrSelected);
  EXPECT_EQ(Object("Canvas/PauseCanvas/CtrlButtons").GetComponent<Image>()->color, world->clrNormal);
  EXPECT_TRUE(world->carController->useFuelConsumption);
  // Career free roam: the stunt props at once, the mission triggers half a second later.
  EXPECT_TRUE(Shown("Stunts"));
  EXPECT_FALSE(Shown("Missions/Mission0"));
  Seconds(0.6f);
  EXPECT_TRUE(Shown("Missions/Mission0"));
}

TEST_F(OpenWorld, OnTheFirstRunTheSlidersShowTheVolumesTheSoundTableStored) {
  // No stored value is written before this, so the scene sees a first run.
  ASSERT_NO_FATAL_FAILURE(Start());
  // The sound table's first-run volumes are 1, 0.6 and 0.8.
  const struct {
    const char* slider;
    const char* key;
  } sliders[] = {{"Master", "GlobalVolume"}, {"Music", "GlobalMusicVolume"}, {"Sound", "GlobalSoundVolume"}};
  for (const auto& s : sliders) {
    SCOPED_TRACE(s.slider);
    ASSERT_TRUE(Prefs::HasKey(s.key));
    EXPECT_FLOAT_EQ(Object(std::string("Canvas/PauseCanvas/") + s.slider).GetComponent<Slider>()->value,
                    Prefs::GetFloat(s.key));
  }
  // Slider and key could agree on a wrong number, so one of them is also checked against its known
  // value.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("GlobalMusicVolume"), 0.6f);
}

TEST_F(OpenWorld, ClockRunningOutFailsOnceWithTheCountUpTimeline) {
  ASSERT_NO_FATAL_FAILURE(Start());
  GlobalValue::SetTotalCoins(70);
  world->ShowTimer(10, true);
  // About 0.1 s is left, which already reads 00:00 although the mission has not failed yet.
  Seconds(9.9f);
  EXPECT_FALSE(world->levelFail);
  EXPECT_EQ(TextAt("Canvas/TimerPanel/Timer"), "00:00");
  int frames = 0;
  // The limit of 30 frames makes a clock that never runs out a failed check instead of an endless
  // loop. The 0.1 s left is about 6 frames, and the bound of 8 below allows for rounding.
  while (!world->levelFail && frames < 30) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(world->levelFail);
  EXPECT_LE(frames, 8) << "fails on the first frame past zero";
  EXPECT_FALSE(Shown("Canvas/TimerPanel"));
  // The screen 1 s after the failure, then its lines 1, 1.3, 1.6 and 1.9 s after the screen.
  Seconds(0.9f);
  EXPECT_FALSE(Shown("Canvas/LevelFailCanvas"));
  Seconds(0.2f);
  EXPECT_TRUE(Shown("Canvas/LevelFailCanvas"));
  Seconds(0.8f);
  EXPECT_FALSE(Shown("Canvas/LevelFailCanvas/TotalDistance"));
  Seconds(0.2f);
  EXPECT_TRUE(Shown("Canvas/LevelFailCanvas/TotalDistance"));
  EXPECT_FALSE(Shown("Canvas/LevelFailCanvas/MissionDistance"));
  Seconds(0.3f);
  EXPECT_TRUE(Shown("Canvas/LevelFailCanvas/MissionDistance"));
  Seconds(0.6f);
  ASSERT_TRUE(Shown("Canvas/LevelFailCanvas/Bonus"));
  EXPECT_EQ(TextAt("Canvas/LevelFailCanvas/Bonus"), "0");
  const int score = std::stoi(TextAt("Canvas/LevelFailCanvas/MissionScore"));
  EXPECT_GE(score, 50);
  EXPECT_LE(score, 99);
  // The stored "Coins" value is a balance apart from the total coins. It started empty, so a score
  // of 72 leaves 122 here while the total stays at 70.
  EXPECT_EQ(Prefs::GetInt("Coins"), score + 50);
  EXPECT_EQ(GlobalValue::TotalCoins(), 70) << "the spendable coins do not move";
  // Once only: the clock stays at zero.
  Seconds(3);
  EXPECT_EQ(Prefs::GetInt("Coins"), score + 50);
}

TEST_F(OpenWorld, PauseFreezesTheClockAndTheCar) {
  ASSERT_NO_FATAL_FAILURE(Start());
  world->ShowTimer(30, true);
  Seconds(2);
  const float left = world->interval;
  world->Pause_Resume(true);
  EXPECT_TRUE(Shown("Canvas/PauseCanvas"));
  EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
  // This pause does not stop game time as the fuel menu does: it freezes the body and holds the
  // mission clock. The 5 s below therefore really pass, and the clock has to stand still by
  // itself.
  EXPECT_EQ(Time::TimeScale(), 1);
  Seconds(5);
  EXPECT_FLOAT_EQ(world->interval, left);
  world->Pause_Resume(false);
  EXPECT_FALSE(Shown("Canvas/PauseCanvas"));
  EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
  Seconds(1);
  // The tolerance is three frames.
  EXPECT_NEAR(world->interval, left - 1, 0.05f);
}

TEST_F(OpenWorld, SuccessCreditsTheSecondBalanceOnly) {
  ASSERT_NO_FATAL_FAILURE(Start());
  GlobalValue::SetTotalCoins(10);
  // The success routine is started directly, with no mission behind it. By 3.2 s all of its lines
  // are on the screen.
  world->StartRoutine(world->LevelUpCor(1, true));
  Seconds(3.2f);
  const int score = std::stoi(TextAt("Canvas/LevelUpCanvas/MissionScore"));
  EXPECT_GE(score, 100);
  EXPECT_LE(score, 149);
  // A score of 120 credits 140. The bonus shown further down, 100 to 299, is not part of that sum.
  EXPECT_EQ(Prefs::GetInt("Coins"), score + 20);
  EXPECT_EQ(world->thisMissionScore, score + 20);
  EXPECT_EQ(GlobalValue::TotalCoins(), 10);
  const int bonus = std::stoi(TextAt("Canvas/LevelUpCanvas/Bonus"));
  EXPECT_GE(bonus, 100);
  EXPECT_LE(bonus, 299);

  // The reward videos: once more, then 50 on top.
  world->WatchVideo(false);
  EXPECT_EQ(Prefs::GetInt("Coins"), 2 * (score + 20));
  world->WatchVideo(true);
  EXPECT_EQ(Prefs::GetInt("Coins"), 2 * (score + 20) + 50);
  EXPECT_EQ(TextAt("Canvas/LevelUpCanvas/MissionScore"), std::to_string(score + 70));
}

TEST_F(OpenWorld, ControlsAndHandlingChoices) {
  ASSERT_NO_FATAL_FAILURE(Start());
  world->SetMobileControls(1);
  EXPECT_EQ(Prefs::GetInt("SelectedControls"), 1);
  EXPECT_EQ(VehicleSettings::Get().controlScheme, ControlScheme::SteeringWheel);
  EXPECT_EQ(Object("Canvas/PauseCanvas/CtrlWheel").GetComponent<Image>()->color, world->clrSelected);
  world->SetMobileControls(2);
  EXPECT_EQ(Prefs::GetInt("SelectedControls"), 2);
  EXPECT_EQ(VehicleSettings::Get().controlScheme, ControlScheme::Tilt);
  // Choosing another scheme has to take the highlight off the one chosen before.
  EXPECT_EQ(Object("Canvas/PauseCanvas/CtrlWheel").GetComponent<Image>()->color, world->clrNormal);

  // The same call switches both ways, from preset 3 to 4 and back, and the two icons follow it.
  world->ChangeRoadGrip();
  EXPECT_EQ(VehicleSettings::Get().handlingPreset, 4);
  EXPECT_TRUE(world->isDriftBhvr);
  EXPECT_TRUE(Shown("Canvas/BhvrChanger/Drift"));
  EXPECT_FALSE(Shown("Canvas/BhvrChanger/Grip"));
  world->ChangeRoadGrip();
  EXPECT_EQ(VehicleSettings::Get().handlingPreset, 3);
  EXPECT_FALSE(Shown("Canvas/BhvrChanger/Drift"));

  world->GlobalSoundVolumeChanged(0.4f);
  EXPECT_FLOAT_EQ(GlobalValue::GlobalSoundVolume(), 0.4f);
}

TEST_F(OpenWorld, CashPickupPaysAtOnceAndCountsTheCoinsUpLater) {
  GlobalValue::SetTotalCoins(100);
  ASSERT_NO_FATAL_FAILURE(Start());
  GameObject* cash = nullptr;
  // There is no break, so the last active pickup is the one used.
  for (Transform* t : Object("Pickups").transform().Children()) {
    if (t->gameObject().activeSelf()) cash = &t->gameObject();
  }
  ASSERT_NE(cash, nullptr);
  cash->GetComponent<PickupCash>()->cashToCollect = 50;
  // The handle turns empty when the object is destroyed; the plain pointer could not tell that and
  // must not be used after the next frame.
  Handle<GameObject> gone = cash;
  car->OnTriggerEnter(*cash->GetComponent<Collider>());
  // No frame has run since the contact, so the coins are credited within the call itself, before
  // the display catches up.
  EXPECT_EQ(GlobalValue::TotalCoins(), 150);
  EXPECT_TRUE(Shown("Canvas/PickScorePanel"));
  EXPECT_EQ(TextAt("Canvas/PickScorePanel/Amount"), "50");
  Frames(1);
  EXPECT_FALSE(gone);
  Seconds(1.5f);
  EXPECT_EQ(TextAt("Canvas/CoinsPanel/Coins"), "100") << "the count-up starts 2 s later";
  // This is 3.2 s after the contact, past both the start of the count-up at 2 s and the end of the
  // popup at 3 s.
  Seconds(1.7f);
  EXPECT_EQ(TextAt("Canvas/CoinsPanel/Coins"), "150");
  EXPECT_FALSE(Shown("Canvas/PickScorePanel")) << "the popup goes after 3 s";
}

TEST_F(OpenWorld, ConditionBands) {
  struct Case {
    int stored;  // before the step; each step takes 3 to 6
    const char* icon;
    bool fixButton;
    bool burning;
  };
  // With a step of 3 to 6, 100 ends at 94 to 97 and keeps the clean icon, 80 ends at 74 to 77, and
  // 40 ends at 34 to 37 and brings the fix button. From 3 it ends at -3 to 0, so the car has to
  // burn at exactly 0 as well as below it.
  for (const Case& c : {Case{100, "NoDamage", false, false}, Case{80, "Damage90to40", false, false},
                        Case{40, "Damage40to0", true, false}, Case{3, "Damage40to0", true, true},
                        Case{-20, "Damage40to0", true, true}}) {
    SCOPED_TRACE(c.stored);
    // Stored before the scene starts, so the car begins with this condition.
    Prefs::SetInt("TotalDamage", c.stored);
    Runtime::Reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    car->CarDamage();
    const int now = Prefs::GetInt("TotalDamage");
    EXPECT_GE(c.stored - now, 3);
    EXPECT_LE(c.stored - now, 6);
    // Below 0 the condition still counts down, but reads 0.
    EXPECT_EQ(TextAt("Canvas/DamagePanel/CarDamageTxt"), std::to_string(std::max(now, 0)));
    EXPECT_EQ(Object("Canvas/DamagePanel/DamageIcon").GetComponent<Image>()->sprite, c.icon);
    EXPECT_EQ(Shown("Canvas/DamagePanel/DamageFixBtn"), c.fixButton);
    EXPECT_EQ(car->FlameParticles->activeSelf(), c.burning);
    EXPECT_EQ(Shown("Canvas/CanvasCarDamage"), c.burning);
    // A burning car takes no more driving input.
    EXPECT_EQ(car->car_controlls->canControl, !c.burning);
  }
}

TEST_F(OpenWorld, OneKnockIsOneConditionStep) {
  ASSERT_NO_FATAL_FAILURE(Start());
  car->CarDamage();
  const int after = Prefs::GetInt("TotalDamage");
  car->CarDamage();
  EXPECT_EQ(Prefs::GetInt("TotalDamage"), after) << "within 3 s of a step the car takes no more";
  Seconds(2.9f);
  car->CarDamage();
  EXPECT_EQ(Prefs::GetInt("TotalDamage"), after) << "still inside the 3 s";
  // This is 3.1 s after the step that counted, but only 0.2 s after the refused knock, so a
  // refused knock must not start the wait again.
  Seconds(0.2f);
  car->CarDamage();
  EXPECT_LT(Prefs::GetInt("TotalDamage"), after) << "past the 3 s the next knock counts";
}

TEST_F(OpenWorld, WaterFreezesTheCarAndFreeRoamingReturns) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The mission triggers come out half a second after the start, and the check at the end needs
  // them there.
  Seconds(0.6f);
  Enter("Harbour/Water");
  EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None)
      << "the abort lets the car move again at once";
  EXPECT_FALSE(Shown("Canvas/PauseCanvas"));
  // No frame runs after the contact, so the triggers have to be back by the end of the call.
  EXPECT_TRUE(Shown("Missions/Mission0"));
}

TEST_F(OpenWorld, CheckpointMissionFromOfferToSuccess) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Seconds(0.6f);
  Enter("Missions/Mission0");
  EXPECT_TRUE(Shown("Canvas/MissionPanel"));
  EXPECT_EQ(TextAt("Canvas/MissionPanel/GivenTime"), "70 sec");
  EXPECT_TRUE(world->AutoMission);
  // At 6.9 s the offer is still waiting, and 0.2 s later it must have started, which puts the
  // start close to 7 s.
  Seconds(6.9f);
  EXPECT_FALSE(world->startTimer);
  Seconds(0.2f);
  ASSERT_TRUE(world->startTimer) << "the offer starts by itself after 7 s";
  EXPECT_FALSE(Shown("Canvas/MissionPanel"));
  EXPECT_TRUE(Shown("Canvas/TimerPanel"));
  EXPECT_EQ(TextAt("Canvas/CPandDistencePanel/Progress"), "0 / 6");
  EXPECT_TRUE(Shown("MissionItems/Items0/CP0"));
  EXPECT_FALSE(Shown("MissionItems/Items0/CP1"));
  // The triggers are hidden by the next frame, not by the start itself.
  Frames(1);
  EXPECT_FALSE(Shown("Missions/Mission0")) << "the triggers vanish while a mission runs";
  // One checkpoint is out at a time. Reaching it hides it, shows the next and turns the arrow
  // there; after the sixth there is no next one, so those checks stop at n = 4 and the mission
  // ends.
  for (int n = 0; n < 6; ++n) {
    const std::string cp = "MissionItems/Items0/CP" + std::to_string(n);
    ASSERT_TRUE(Shown(cp)) << cp;
    Enter(cp);
    EXPECT_FALSE(Shown(cp));
    if (n < 5) {
      EXPECT_EQ(TextAt("Canvas/CPandDistencePanel/Progress"), std::to_string(n + 1) + " / 6");
      EXPECT_EQ(world->dirArrow->destination.Get(), &Object("MissionItems/Items0/CP" + std::to_string(n + 1)).transform());
    }
  }
  EXPECT_FALSE(world->startTimer);
  EXPECT_EQ(world->missions[0].successCounter, 1);
  // Time for the success screen to come up before the player goes on.
  Seconds(3.5f);
  EXPECT_TRUE(Shown("Canvas/LevelUpCanvas"));
  world->MissionCompleteContinue();
  Seconds(0.6f);
  EXPECT_TRUE(Shown("Missions/Mission0"));
  // The next offer of the same mission is 5 s shorter.
  Enter("Missions/Mission0");
  // The time depends on the successes so far: 70 s less 5 s for the single win.
  EXPECT_EQ(TextAt("Canvas/MissionPanel/GivenTime"), "65 sec");
}

TEST_F(OpenWorld, FailedMissionIsOfferedAgainWithItsTime) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Seconds(0.6f);
  Enter("Missions/Mission2");
  world->MissionAccept();
  // One second more than the mission's 45 s, so the clock runs out.
  Seconds(46);
  ASSERT_TRUE(world->levelFail);
  Seconds(3);
  world->ContinueOnMissionComplete();
  Seconds(0.6f);
  Enter("Missions/Mission2");
  // A failure does not count as a success, so the time is neither shortened nor extended.
  EXPECT_EQ(TextAt("Canvas/MissionPanel/GivenTime"), "45 sec");
}

TEST_F(OpenWorld, DestructionMissionSucceedsOnTheLastBoxAndTheBoxesReturn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Seconds(0.6f);
  Enter("Missions/Mission2");
  world->MissionAccept();
  for (int n = 0; n < 6; ++n) {
    const std::string box = "MissionItems/Items2/Crate" + std::to_string(n);
    Object(box).SetActive(false);  // as the destruction kit leaves it
    Enter(box);
    if (n < 5) {
      EXPECT_TRUE(world->startTimer) << n;
    }
  }
  EXPECT_FALSE(world->startTimer);
  EXPECT_EQ(world->missions[2].successCounter, 1);
  // Not under the car at once (it would break the last box again and win twice): once the
  // player goes on.
  EXPECT_FALSE(Object("MissionItems/Items2/Crate5").activeSelf());
  Seconds(3.5f);
  world->MissionCompleteContinue();
  for (int n = 0; n < 6; ++n) EXPECT_TRUE(Object("MissionItems/Items2/Crate" + std::to_string(n)).activeSelf());
  // Bringing the boxes back must not count as another win.
  EXPECT_EQ(world->missions[2].successCounter, 1);
}

// However a run ends, the next one finds its props as new: boxes whole, the finish there.
TEST_F(OpenWorld, EveryEndOfARunLeavesItsPropsReadyForTheNext) {
  enum class End { Fail, Abort, Win };
  struct Case {
    const char* name;
    int mission;
    const char* prop;
    End end;
  };
  // Three missions of their own, each with one way of ending and the prop that this run uses up.
  const Case cases[] = {{"crates after a failure", 2, "MissionItems/Items2/Crate0", End::Fail},
                        {"crates after an abort", 3, "MissionItems/Items3/Crate2", End::Abort},
                        {"the finish after a win", 4, "MissionItems/Items4/End", End::Win}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    Seconds(0.6f);
    const std::string ring = "Missions/Mission" + std::to_string(c.mission);
    Enter(ring);
    world->MissionAccept();
    // The arrow shows the way: to the flag of a drive, to the crates of a crate run.
    EXPECT_TRUE(Shown("Canvas/Arrow"));
    // For a won drive the prop is itself the goal. For the crate runs the arrow begins at the
    // first crate, even where the prop under test is a later one.
    const std::string goal = c.end == End::Win ? c.prop : "MissionItems/Items" + std::to_string(c.mission) + "/Crate0";
    EXPECT_EQ(world->dirArrow->destination.Get(), &Object(goal).transform());
    EXPECT_EQ(Shown("Canvas/CPandDistencePanel"), c.end != End::Win) << "crates to break from the start";
    Object(c.prop).SetActive(false);  // broken, or reached
    Enter(c.prop);
    switch (c.end) {
      case End::Fail:
        // Less than one frame's time, so the next frame runs the clock out without waiting for the
        // whole mission.
        world->interval = 0.01f;
        Seconds(3.5f);
        ASSERT_TRUE(Shown("Canvas/LevelFailCanvas"));
        world->ContinueOnMissionComplete();
        break;
      case End::Abort:
        world->MissionAbort();
        break;
      case End::Win:
        Seconds(3.5f);
        ASSERT_TRUE(Shown("Canvas/LevelUpCanvas"));
        world->MissionCompleteContinue();
        break;
    }
    // Only the prop's own flag is checked here, since the group around it may be hidden between
    // runs. Once the next run is on, the check at the end asks for it to be really shown.
    EXPECT_TRUE(Object(c.prop).activeSelf());
    EXPECT_FALSE(Shown("Canvas/TimerPanel"));
    EXPECT_FALSE(Shown("Canvas/CPandDistencePanel")) << "no progress line left over";
    Seconds(0.6f);
    Enter(ring);
    world->MissionAccept();
    EXPECT_TRUE(Shown(c.prop)) << "shown again for the next run";
  }
}

TEST_F(OpenWorld, SecondOfferKeepsTheCountdown) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Seconds(0.6f);
  Enter("Missions/Mission0");
  Seconds(3);
  Enter("Missions/Mission1");
  EXPECT_EQ(world->trigMission, 1);
  // 7 s less the 3 s already waited. The second offer takes over the mission number but does not
  // start the countdown again.
  EXPECT_NEAR(world->timer, 4, 0.05f);
}

TEST_F(OpenWorld, FuelMenuStopsTheGame) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // An empty tank is noticed on the next frame, which opens the menu and stops the engine.
  world->carController->fuelTank = 0;
  Frames(1);
  EXPECT_TRUE(Shown("Canvas/CanvasFuel"));
  EXPECT_EQ(Time::TimeScale(), 0);
  EXPECT_FALSE(world->carController->engineRunning);
  world->ShowTimer(20, true);
  // The 120 frames are stepped, but with the time scale at 0 none of them takes anything off the
  // clock.
  Seconds(2);
  EXPECT_FLOAT_EQ(world->interval, 20) << "game time stands still";
  world->WatchVideoToRefill();
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_FALSE(Shown("Canvas/CanvasFuel"));
  EXPECT_FLOAT_EQ(world->carController->fuelTank, world->carController->fuelTankCapacity);
  EXPECT_TRUE(world->carController->engineRunning);
}

TEST_F(OpenWorld, RepairForCoinsNeedsMoreThan500) {
  for (int coins : {500, 501}) {
    Runtime::Reset();
    // This balance is static and outlives the scene, so it is cleared to leave the stored coins as
    // the only money in each case.
    PlayerData::currency = 0;
    Prefs::SetInt("Coins", coins);
    Prefs::SetInt("TotalDamage", 30);
    ASSERT_NO_FATAL_FAILURE(Start());
    // The car keeps its own copy of the condition beside the stored one, and a repair has to bring
    // both to 100.
    car->TotalDamage = 30;
    world->CarRepairByCoins();
    // The price is 500 and the check is strict: 501 coins leave 1, while exactly 500 are refused
    // and the car stays at 30.
    EXPECT_EQ(Prefs::GetInt("Coins"), coins == 501 ? 1 : 500);
    EXPECT_EQ(Prefs::GetInt("TotalDamage"), coins == 501 ? 100 : 30);
    EXPECT_EQ(car->TotalDamage, coins == 501 ? 100 : 30);
    // Not a silent refusal: the player is told what it takes.
    EXPECT_EQ(Shown("Canvas/RepairCoinsNotice"), coins == 500);
  }
}

// The ways back on the road: below the world, sunk in the harbour, on the roof for a while.
TEST_F(OpenWorld, ACarThatCannotGoOnIsPutBackOnTheNearestRoadFacingAlongIt) {
  struct Case {
    const char* name;
    glm::vec3 at;
    float rollDeg;
    float within;  // seconds the recovery may take
  };
  const Case cases[] = {{"below the world", {130, -40, 40}, 0, 0.2f},
                        {"in the harbour", {280, -3.4f, 60}, 0, 2.6f},
                        {"on its roof", {-60, 1.5f, 92}, 180, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    Seconds(0.6f);
    GameObject& player = *world->currentPlayer;
    Physics::Teleport(player, c.at, glm::angleAxis(glm::radians(c.rollDeg), glm::vec3(0, 0, 1)));
    float waited = 0;
    // Back on the road means near ground level and leaning by no more than about 26 degrees, the
    // angle whose cosine is 0.9.
    auto onRoad = [&] {
      const glm::vec3 p = player.transform().Position();
      return p.y > 0.2f && p.y < 2 && player.transform().Up().y > 0.9f;
    };
    // Looks every 6 frames, a tenth of a second, and gives up 1 s past the limit. The 0.2 s
    // allowed below covers this coarse step.
    while (!onRoad() && waited < c.within + 1) {
      Frames(6);
      waited += 6 * kDt;
    }
    ASSERT_TRUE(onRoad()) << "still not back after " << waited << " s";
    EXPECT_LE(waited, c.within + 0.2f);
    // On a lane of the grid (centre lines every 56 m, lanes 4 m to either side), facing along it.
    const glm::vec3 p = player.transform().Position();
    // 224 is four times 56, so adding it does not change the remainder, the distance to the
    // nearest centre line. At 60 or at 52 that distance is 4, which is the middle of a lane.
    const auto offLine = [](float v) { return std::fabs(std::remainder(v + 224.0f, 56.0f)); };
    const glm::vec3 f = player.transform().Forward();
    // A road with a fixed x runs along z, so the car has to face along z there; for the other
    // direction the two swap.
    const bool northSouth = std::fabs(offLine(p.x) - 4) < 0.6f && std::fabs(f.z) > 0.95f;
    const bool eastWest = std::fabs(offLine(p.z) - 4) < 0.6f && std::fabs(f.x) > 0.95f;
    EXPECT_TRUE(northSouth || eastWest) << p.x << " " << p.z << " facing " << f.x << " " << f.z;
  }
  // A car the game froze (a menu up) is where the game wants it.
  Runtime::Reset();
  ASSERT_NO_FATAL_FAILURE(Start());
  world->Pause_Resume(true);
  // Upside down, which would otherwise bring the car back, but the pause has frozen it. The 4 s
  // match the time allowed for the roof case above.
  Physics::Teleport(*world->currentPlayer, {0, 1, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
  Seconds(4);
  EXPECT_LT(world->currentPlayer->transform().Up().y, 0);
}

TEST_F(OpenWorld, EscapeAndTheGamepadsStartOpenAndCloseThePauseMenu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // One frame down and one frame up, so that the next call is a new press.
  auto press = [](bool escape) {
    if (escape) {
      Input::SetKey("escape", true);
    } else {
      Input::SetGamepadButton("start", true);
    }
    Frames(1);
    Input::SetKey("escape", false);
    Input::SetGamepadButton("start", false);
    Frames(1);
  };
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "escape" : "start");
    press(escape);
    EXPECT_TRUE(Shown("Canvas/PauseCanvas"));
    EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    press(escape);
    EXPECT_FALSE(Shown("Canvas/PauseCanvas"));
    EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
  }
  // Held down, it is one press.
  Input::SetGamepadButton("start", true);
  Frames(5);
  Input::SetGamepadButton("start", false);
  EXPECT_TRUE(Shown("Canvas/PauseCanvas"));
  press(true);
  // Not over a result screen, which holds the controls itself.
  Object("Canvas/LevelFailCanvas").SetActive(true);
  press(true);
  EXPECT_FALSE(Shown("Canvas/PauseCanvas"));
}

TEST_F(OpenWorld, HomeWithoutAMainMenuGoesBackToTheGame) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Another scene in the menu's place takes "MainMenu" out of the list.
  SceneManager::Register("Elsewhere", SceneManager::BuildIndexOf("MainMenu"), {});
  ASSERT_FALSE(SceneManager::Exists("MainMenu"));
  world->Pause_Resume(true);
  world->Home();
  // Had a scene change been asked for, it would show by now.
  Frames(2);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Main Scene");
  EXPECT_FALSE(Shown("Canvas/PauseCanvas"));
  EXPECT_TRUE(world->startTimer);
  EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::None);
}

// Accepted by GO! or started by the countdown, a mission puts the car at its start, at rest,
// and every end of it at its place for afterwards.
TEST_F(OpenWorld, BothWaysOfStartingPlaceTheCarAtTheMissionsStart) {
  for (bool pressed : {true, false}) {
    SCOPED_TRACE(pressed ? "GO!" : "countdown");
    Runtime::Reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    Seconds(0.6f);
    GameObject& player = *world->currentPlayer;
    // The car is put at the ring, turned by 90 degrees and moving at 8 m/s, so that the start has
    // to correct its place, its heading and its speed.
    Physics::Teleport(player, Object("Missions/Mission6").transform().Position() + glm::vec3(0, -0.3f, 0),
                      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    player.GetComponent<Rigidbody>()->SetVelocity({8, 0, 0});
    Enter("Missions/Mission6");
    if (pressed) {
      Seconds(0.5f);
      // Half a second off the 7 s.
      EXPECT_EQ(TextAt("Canvas/MissionPanel/Countdown"), "6.5") << "one decimal";
      world->MissionAccept();
    } else {
      Seconds(7.1f);
      ASSERT_TRUE(world->startTimer);
    }
    // A few frames of physics run before the place is checked, which is why up to 0.3 m is
    // allowed.
    Frames(3);
    const Transform& start = Object("MissionItems/Start6").transform();
    EXPECT_LT(glm::length(player.transform().Position() - start.Position()), 0.3f);
    EXPECT_GT(glm::dot(player.transform().Forward(), start.Forward()), 0.99f) << "facing the first ramp";
    EXPECT_LT(player.GetComponent<VehicleController>()->speed, 2);
    world->MissionAbort();
    Frames(3);
    const Transform& after = Object("MissionItems/After6").transform();
    // Ending the mission moves the car too, to a spot of its own and not back to where it was
    // taken from.
    EXPECT_LT(glm::length(player.transform().Position() - after.Position()), 0.3f);
    EXPECT_FALSE(Shown("Canvas/Arrow")) << "no arrow left over";
  }
}

TEST_F(OpenWorld, TheCityHasMusicAndTheCrateSoundPlaysAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Counts in the silent backend's history how often a clip was started, so no sound device is
  // needed.
  auto started = [](const char* clip) {
    int n = 0;
    for (const auto& p : Audio::Silent()->History()) n += p.clip == clip ? 1 : 0;
    return n;
  };
  EXPECT_EQ(started("GameMusic"), 1);
  world->CrashWoodSfx();
  EXPECT_EQ(started("CrashWood"), 1) << "in the same frame, not at its end";
}

TEST_F(OpenWorld, ResetsKeepTheirTwoSecondWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Past the 2 s window, so the first refusal below can only come from the speed.
  Seconds(2.2f);
  world->carController->speed = 25;
  world->ResetCartoSamePos();
  // A refused reset leaves the time running; only a reset that is carried out starts it again.
  EXPECT_GT(world->carResetTime, 2) << "too fast to reset in place";
  world->carController->speed = 0;
  world->ResetCartoSamePos();
  EXPECT_LT(world->carResetTime, 0.1f);
  // Moved well away from the spawn point, so that a reset to the start would show in the position.
  world->currentPlayer->transform().SetPosition({100, 1, 100});
  world->ResetCartoStart();
  EXPECT_NEAR(world->currentPlayer->transform().Position().x, 100, 0.01f) << "within 2 s of the reset in place";
  // The window that the reset in place opened is over, so the same call now works.
  Seconds(2.1f);
  world->ResetCartoStart();
  EXPECT_NEAR(world->currentPlayer->transform().Position().x, Object("SpawnPoint").transform().Position().x, 0.01f);
}

TEST_F(OpenWorld, DealerSaleNeedsMoreCoinsThanThePrice) {
  ASSERT_NO_FATAL_FAILURE(Start());
  auto* dealer = Object("Dealers/DealerA").GetComponent<CarDealerCheckpoint>();
  // Showing the price already selects this dealer's car, before anything is paid.
  dealer->SetPriceofCar(3000);
  EXPECT_EQ(GlobalValue::SelectedVehicle(), dealer->thisCarIndex) << "stored as soon as the price shows";
  EXPECT_EQ(TextAt("Canvas/DealerAPanel/Price"), "3000");

  // Exactly the price is refused, with the same strict check as for the repair; 3001 coins buy the
  // car and leave 1.
  GlobalValue::SetTotalCoins(3000);
  GameObject* before = world->currentPlayer.Get();
  world->buyCarInGamewithCoins();
  EXPECT_TRUE(Shown("Canvas/CanvasNotEnoughCoins"));
  EXPECT_EQ(world->currentPlayer.Get(), before);

  GlobalValue::SetTotalCoins(3001);
  world->buyCarInGamewithCoins();
  EXPECT_EQ(GlobalValue::TotalCoins(), 1);
  EXPECT_EQ(TextAt("Canvas/CoinsPanel/Coins"), "1");
  ASSERT_NE(world->currentPlayer.Get(), before);
  EXPECT_EQ(world->currentPlayer->name, "Coupe");
  // The old car is switched off but still exists, so the pointer taken before the sale can be read
  // here.
  EXPECT_FALSE(before->activeSelf());
  // Everything that follows the player's car follows the new one.
  EXPECT_EQ(world->carController.Get(), world->currentPlayer->GetComponent<VehicleController>());
  // The fixture's own car pointer still names the old car, so the new one is read from the
  // instance.
  EXPECT_EQ(CarController::ins.Get(), world->currentPlayer->GetComponent<CarController>());
  EXPECT_EQ(world->dirArrow->source.Get(), &world->currentPlayer->transform());
}

}  // namespace
}  // namespace tarvelo
