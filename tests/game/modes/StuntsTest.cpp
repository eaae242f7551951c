// The stunt-track controller and the player car against the real "Stunts" content. Contacts are
// handed to the car's hook as the physics would hand them, so each case aims at one rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/modes/StuntsMissionCtrl.h"
#include "game/openworld/CarController.h"
#include "game/openworld/PickupCash.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;
// Sixty frames a second; the default for `frame` and the length of the first frame after a load,
// even when a test picks another frame time.
constexpr float kDt = 1.0f / 60.0f;

// Each test writes the stored values it needs, calls Start, then drives the game through `ctrl`
// and `car`. Both are plain pointers into the loaded scene, so they are stale after Again until
// Start fills them anew.
class Stunts : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer. A new folder
    // per test keeps files from one run out of the next.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-stunts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Random::Seed(5);
    // Checked for null before a std::string is built from it. Again builds its string without a
    // check and relies on this one.
    const char* source = std::getenv("TARVELO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadSceneList(std::string(source) + "/content", &errors)) << (errors.empty() ? "" : errors[0]);
  }

  // Loads the scene; `beforeStart` may change the controller's settings before its first frame.
  void Start(const std::function<void(StuntsMissionCtrl&)>& beforeStart = {}) {
    // `frame` is read here, so a test that wants another step must set it before Start. Frames and
    // Seconds take the value back from Time.
    Time::SetFixedFrameTime(frame);
    ASSERT_TRUE(SceneManager::LoadScene("Stunts"));
    // The controller is looked up after a frame has run on the new scene, and the load errors are
    // checked first so that a broken scene is reported as such.
    Runtime::Frame(kDt);
    ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors()[0];
    ctrl = StuntsMissionCtrl::ins.Get();
    ASSERT_NE(ctrl, nullptr);
    if (beforeStart) beforeStart(*ctrl);
    Frames(2);
    // A failed ASSERT leaves this function but not the test that called it, which is why callers
    // wrap Start in ASSERT_NO_FATAL_FAILURE before they use `car`.
    ASSERT_NE(ctrl->CurrentPlayer(), nullptr);
    car = ctrl->CurrentPlayer()->GetComponent<CarController>();
    ASSERT_NE(car, nullptr);
  }

  // A fresh game for the next case of a table: the scenes loaded anew, the store kept.
  static void Again() {
    // Prefs stays open here, unlike in TearDown, so values stored by one case are still there for
    // the next.
    Runtime::Reset();
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadSceneList(std::string(std::getenv("TARVELO_SOURCE_DIR")) + "/content", &errors));
  }

  // The scene goes first, then the store is closed, and the folder is deleted last, when nothing
  // should be using it any more.
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(Time::FixedFrameTime());
  }
  // Rounds to the nearest frame: 0.4 s at 1/60 is 24 frames even if the float quotient falls just
  // short of 24, where a plain cast would give 23.
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / Time::FixedFrameTime()))); }

  // Must find inactive objects too, since tests ask about screens that are still hidden. A wrong
  // path throws, which gtest reports as a failure of the test, instead of handing back null.
  static GameObject& Object(const std::string& path) {
    GameObject* o = FindObject(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Asks for the whole chain of parents, so a panel under a hidden canvas counts as hidden.
  static bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  static std::string TextAt(const std::string& path) { return Object(path).GetComponent<Text>()->text; }

  // The car meets a trigger of the running track, as a contact of the physics would report it.
  void Enter(const std::string& pathInTrack) {
    // The path starts at the running track's own name, so the same call works on whichever track
    // is loaded.
    GameObject* track = ctrl->CurrentLevel();
    ASSERT_NE(track, nullptr);
    Enter(Object(track->name + "/" + pathInTrack));
  }
  void Enter(GameObject& trigger) { car->OnTriggerEnter(*trigger.GetComponent<Collider>()); }
  // Any tile of the fall zone: the car reports the contact whichever it meets.
  void Fall() { Enter("FallZone/Fall0_0"); }

  Rigidbody& Body() { return *ctrl->CurrentPlayer()->GetComponent<Rigidbody>(); }
  glm::vec3 CarAt() { return ctrl->CurrentPlayer()->transform().Position(); }

  float frame = kDt;  // the fixed frame time of the run
  StuntsMissionCtrl* ctrl = nullptr;
  CarController* car = nullptr;
  fs::path dir;
};


TEST(StuntsClock, ShowsWholeMinutesAndWholeSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded: 125.4 s is 2 * 60 + 5.4 and shows 02:05, and 59.7 stays 00:59.
  // A time just below zero shows as zero, without a minus sign.
  for (const Case& c : {Case{125.4f, "02:05"}, Case{59.7f, "00:59"}, Case{60, "01:00"}, Case{9.99f, "00:09"},
                        Case{600, "10:00"}, Case{0.4f, "00:00"}, Case{0, "00:00"}, Case{-0.2f, "00:00"}}) {
    EXPECT_EQ(StuntsMissionCtrl::ClockText(c.seconds), c.text) << c.seconds;
  }
}

TEST_F(Stunts, StartSpawnsTheSelectedCarOnTheStoredTrack) {
  // Stored before Start because the selection is taken up while the scene starts.
  GlobalValue::SetSelectedVehicle(2);
  GlobalValue::SetStuntLevel(2);
  Prefs::SetInt(StoredKeys::kSelectedControls, 1);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(ctrl->CurrentPlayer()->name, "Pickup");
  EXPECT_FALSE(ctrl->CarKit()->useFuelConsumption);
  EXPECT_EQ(ctrl->LevelIndex(), 2);
  ASSERT_NE(ctrl->CurrentLevel(), nullptr);
  EXPECT_EQ(ctrl->CurrentLevel()->name, "Track3");
  // The start is the track's first child, and where a fall goes until a save point is passed.
  EXPECT_EQ(ctrl->LevelStartPos(), ctrl->CurrentLevel()->transform().Child(0));
  EXPECT_EQ(ctrl->lastSavePos.Get(), ctrl->LevelStartPos());
  // The car has already been through a few frames of physics, so it may have settled a little from
  // the exact start.
  EXPECT_LT(glm::distance(CarAt(), ctrl->LevelStartPos()->Position()), 0.3f);
  // The limit lies between 90 and 150 s, and the frames run in Start may already have taken up to
  // three steps off it.
  EXPECT_GE(ctrl->Timer(), 90 - 3 * kDt);
  EXPECT_LE(ctrl->Timer(), 150);
  EXPECT_FALSE(ctrl->TimeStopped());
  EXPECT_TRUE(Shown("Canvas/Go"));
  EXPECT_EQ(Object("Canvas/PauseCanvas/CtrlWheel").GetComponent<Image>()->color, ctrl->clrSelected);
  EXPECT_EQ(Object("Canvas/PauseCanvas/CtrlButtons").GetComponent<Image>()->color, ctrl->clrNormal);
  // The car gives the chase camera its own distance and height.
  auto* camera = ctrl->ChaseCamera->GetComponent<ChaseCamera>();
  EXPECT_FLOAT_EQ(camera->tpsDistance, car->TPSDistance);
  EXPECT_FLOAT_EQ(camera->tpsHeight, car->TPSHeight);
}

TEST_F(Stunts, StoredIndicesOutsideTheListsStartCarAndTrackZero) {
  // 6 is the first index past the six cars, the edge where a wrong comparison would show; -1 tests
  // the lower end.
  for (const int stored : {7, -1, 6}) {  // six cars, four tracks
    GlobalValue::SetSelectedVehicle(stored);
    GlobalValue::SetStuntLevel(stored);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(ctrl->CurrentPlayer()->name, "Hatch") << stored;
    EXPECT_EQ(ctrl->LevelIndex(), 0) << stored;
    EXPECT_EQ(ctrl->CurrentLevel()->name, "Track1") << stored;
    ASSERT_NO_FATAL_FAILURE(Again());
  }
}

TEST_F(Stunts, SlidersSetAtStartWriteNothingAndWriteWhenMoved) {
  Prefs::SetInt(StoredKeys::kFirstRun, 1);
  GlobalValue::SetGlobalMusicVolume(0.25f);
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_FLOAT_EQ(Object("Canvas/PauseCanvas/Music").GetComponent<Slider>()->value, 0.25f);
  // Giving a slider its starting value must not run the handler that stores it. These keys were
  // never written by the test, so finding one would mean that it had.
  EXPECT_FALSE(Prefs::HasKey("GlobalVolume"));
  EXPECT_FALSE(Prefs::HasKey("GlobalSoundVolume"));
  Object("Canvas/PauseCanvas/Sound").GetComponent<Slider>()->SetValue(0.4f);
  EXPECT_FLOAT_EQ(GlobalValue::GlobalSoundVolume(), 0.4f);
}

TEST_F(Stunts, ACountdownThatLandsOnZeroFails) {
  // Frames of a quarter second count a one-second limit down to exactly zero.
  frame = 0.25f;
  GlobalValue::SetTotalCoins(10);
  // Equal ends leave no room for a random draw, so the limit is exactly one second.
  ASSERT_NO_FATAL_FAILURE(Start([](StuntsMissionCtrl& c) { c.timeMinMax = {1, 1}; }));
  // Start has already run two frames of this clock, 0.5 s, and these two take the other 0.5 s. A
  // quarter is exact in binary, so the timer can be compared with zero exactly.
  Frames(2);
  ASSERT_EQ(ctrl->Timer(), 0.0f);
  EXPECT_TRUE(ctrl->Ended());
  EXPECT_EQ(TextAt("Canvas/Hud/TimerPanel/Timer"), "00:00");
  // The 10 coins stored above plus the bonus of 50 for a failed run.
  EXPECT_EQ(GlobalValue::TotalCoins(), 60);
  EXPECT_EQ(TextAt("Canvas/FailCanvas/Bonus"), "50");
  // The fail screen two seconds later; the car is not stopped.
  Seconds(1.75f);
  EXPECT_FALSE(Shown("Canvas/FailCanvas"));
  Seconds(0.25f);
  EXPECT_TRUE(Shown("Canvas/FailCanvas"));
  EXPECT_EQ(Body().constraints, RigidbodyConstraints::None);
  EXPECT_TRUE(ctrl->CarKit()->canControl);
}

TEST_F(Stunts, TheFirstEndingStands) {
  // A finish, then the clock running out: no fail bonus, no fail screen.
  GlobalValue::SetTotalCoins(0);
  ASSERT_NO_FATAL_FAILURE(Start([](StuntsMissionCtrl& c) { c.timeMinMax = {1, 1}; }));
  Enter("Finish");
  EXPECT_EQ(GlobalValue::TotalCoins(), 100);
  EXPECT_EQ(Body().constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(ctrl->CarKit()->canControl);
  const float held = ctrl->Timer();
  // Longer than the one-second limit and the two-second wait for the fail screen together, so a
  // late failure would have time to show.
  Seconds(3);
  EXPECT_EQ(ctrl->Timer(), held) << "the clock stops at the finish";
  EXPECT_EQ(GlobalValue::TotalCoins(), 100);
  EXPECT_TRUE(Shown("Canvas/WinCanvas"));
  EXPECT_FALSE(Shown("Canvas/FailCanvas"));

  // The clock running out, then a finish: nothing changes, not even the car's freedom.
  ASSERT_NO_FATAL_FAILURE(Again());
  GlobalValue::SetTotalCoins(0);
  ASSERT_NO_FATAL_FAILURE(Start([](StuntsMissionCtrl& c) { c.timeMinMax = {0.5f, 0.5f}; }));
  // Just past the half-second limit, so the failure is in place before the finish is touched.
  Seconds(0.6f);
  ASSERT_TRUE(ctrl->Ended());
  EXPECT_EQ(GlobalValue::TotalCoins(), 50);
  Enter("Finish");
  Seconds(3);
  EXPECT_EQ(GlobalValue::TotalCoins(), 50);
  EXPECT_EQ(Body().constraints, RigidbodyConstraints::None);
  EXPECT_TRUE(Shown("Canvas/FailCanvas"));
  EXPECT_FALSE(Shown("Canvas/WinCanvas"));
}

TEST_F(Stunts, ASecondFinishCreditsOnce) {
  GlobalValue::SetTotalCoins(0);
  ASSERT_NO_FATAL_FAILURE(Start());
  int wins = 0;
  ctrl->eventWin.AddListener([&] { ++wins; });
  Enter("Finish");
  Seconds(0.5f);
  Enter("Finish");
  // Leaves time for anything the second contact might have set off with a delay, so a double win
  // would be counted.
  Seconds(3);
  EXPECT_EQ(GlobalValue::TotalCoins(), 100);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(TextAt("Canvas/WinCanvas/Bonus"), "100");
}

TEST_F(Stunts, NextStartsTheFollowingTrackAndWrapsAfterTheLast) {
  struct Case {
    int from;
    int to;
    const char* name;
  };
  // One step in the middle of the list, and the step from the last of the four tracks back to the
  // first.
  for (const Case& c : {Case{0, 1, "Track2"}, Case{3, 0, "Track1"}}) {
    GlobalValue::SetStuntLevel(c.from);
    ASSERT_NO_FATAL_FAILURE(Start([](StuntsMissionCtrl& s) { s.timeMinMax = {0.5f, 0.5f}; }));
    // The run before ended with a time-out; the next track can run out of time again.
    Seconds(0.6f);
    ASSERT_TRUE(ctrl->Ended());
    // Set before moving on, because the next track takes its limit from here: one second, against
    // 0.5 for the track before.
    ctrl->timeMinMax = {1, 1};
    // A handle reads as empty once its object is destroyed, so it can be tested after the track
    // has gone; a raw pointer could not.
    Handle<GameObject> before = ctrl->CurrentLevel();
    ctrl->ContinueOnMissionComplete();
    EXPECT_EQ(Prefs::GetInt("StuntLevel", -1), c.to);
    EXPECT_EQ(ctrl->CurrentLevel()->name, c.name);
    EXPECT_FALSE(ctrl->Ended());
    Frames(1);
    EXPECT_FALSE(before) << "the track before is gone";
    EXPECT_LT(glm::distance(CarAt(), ctrl->LevelStartPos()->Position()), 0.3f);
    // Compared with the total at this point, since the store is kept between cases and the earlier
    // time-out has already paid its bonus.
    const int coins = GlobalValue::TotalCoins();
    Seconds(1.1f);
    EXPECT_TRUE(ctrl->Ended()) << "a time-out on the track after a time-out";
    EXPECT_EQ(GlobalValue::TotalCoins(), coins + 50);
    ASSERT_NO_FATAL_FAILURE(Again());
  }
}

TEST_F(Stunts, CashCollectedCountsOverTracks) {
  GlobalValue::SetTotalCoins(0);
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto pick = [&](const std::string& name, int cash) {
    GameObject& pickup = Object(ctrl->CurrentLevel()->name + "/Pickups/" + name);
    // The amount is set just before contact, so the sums below do not depend on the values in the
    // content.
    pickup.GetComponent<PickupCash>()->cashToCollect = cash;
    Enter(pickup);
  };
  pick("Cash0", 10);
  pick("Cash1", 20);
  EXPECT_EQ(GlobalValue::TotalCoins(), 30) << "cash is credited as it is picked up";
  EXPECT_TRUE(Shown("Canvas/PickScorePanel"));
  EXPECT_EQ(TextAt("Canvas/PickScorePanel/Amount"), "20");
  Enter("Finish");
  EXPECT_EQ(TextAt("Canvas/WinCanvas/Cash"), "30");
  // 30 picked up and 100 for the finish. The cash line on the screen is a tally and is not paid a
  // second time.
  EXPECT_EQ(GlobalValue::TotalCoins(), 130);
  Seconds(2.1f);
  ctrl->ContinueOnMissionComplete();
  Frames(1);
  pick("Cash0", 5);
  Enter("Finish");
  // 30 from the first track and 5 from this one: moving on does not clear the tally.
  EXPECT_EQ(TextAt("Canvas/WinCanvas/Cash"), "35");
  // 130 so far, then 5 for the pickup and 100 for the second finish.
  EXPECT_EQ(GlobalValue::TotalCoins(), 235);
}

TEST_F(Stunts, EachPickupHidesThePopUpOnItsOwnClock) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ctrl->ShowPickupScore(10);
  Seconds(1);
  // At 1 s the first pop-up is due to hide at 1.5 s and this one at 2.5 s. The panel is still up
  // at 1.4 s and gone at 1.6 s, so a new pickup changes the amount without extending the time.
  ctrl->ShowPickupScore(20);
  EXPECT_EQ(TextAt("Canvas/PickScorePanel/Amount"), "20");
  Seconds(0.4f);
  EXPECT_TRUE(Shown("Canvas/PickScorePanel"));
  // The first pickup's 1.5 s are up.
  Seconds(0.2f);
  EXPECT_FALSE(Shown("Canvas/PickScorePanel"));
}

TEST_F(Stunts, AFallGoesBackToTheLastSavePointAtRest) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const glm::vec3 start = ctrl->LevelStartPos()->Position();
  const float left = ctrl->Timer();
  // Before any save point: the start.
  Body().SetVelocity({3, -20, 4});
  Body().SetAngularVelocity({1, 2, 0});
  Fall();
  // No frame has run since the contact, so the move and the stop must happen inside the trigger
  // call itself.
  EXPECT_LT(glm::distance(CarAt(), start), 0.01f);
  EXPECT_EQ(Body().velocity(), glm::vec3(0));
  EXPECT_EQ(Body().angularVelocity(), glm::vec3(0));
  Frames(1);
  EXPECT_LT(ctrl->Timer(), left) << "the clock runs on";
  // Through a save point (it hides), then down again: that point, facing along the road.
  GameObject& save = Object(ctrl->CurrentLevel()->name + "/SavePoints/SavePos1");
  Enter(save);
  EXPECT_FALSE(save.activeSelf());
  EXPECT_EQ(ctrl->lastSavePos.Get(), &save.transform());
  Body().SetVelocity({0, -25, 0});
  Fall();
  EXPECT_LT(glm::distance(CarAt(), save.transform().Position()), 0.01f);
  // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999 allows a
  // difference of about 1.6 degrees.
  EXPECT_GT(std::fabs(glm::dot(ctrl->CurrentPlayer()->transform().Rotation(), save.transform().Rotation())), 0.9999f);
  Seconds(1);
  EXPECT_LT(glm::distance(CarAt(), save.transform().Position()), 0.3f) << "it stands where it was put";
}

TEST_F(Stunts, PauseHoldsTheCountdownAndResumeGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Seconds(1);
  ctrl->Pause();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0001f);
  EXPECT_TRUE(Shown("Canvas/PauseCanvas"));
  const float held = ctrl->Timer();
  const std::string shown = TextAt("Canvas/Hud/TimerPanel/Timer");
  // Ten seconds of frames, but at a scale of 0.0001 just a thousandth of a second of game time.
  // The timer is compared exactly, so not even that may show.
  Frames(600);
  EXPECT_EQ(ctrl->Timer(), held);
  EXPECT_EQ(TextAt("Canvas/Hud/TimerPanel/Timer"), shown);
  ctrl->Resume();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  EXPECT_FALSE(Shown("Canvas/PauseCanvas"));
  Seconds(1);
  // The margin is three frames of 1/60 s.
  EXPECT_NEAR(ctrl->Timer(), held - 1, 0.05f);
  // After the finish a pause and a resume leave the clock stopped.
  Enter("Finish");
  const float finished = ctrl->Timer();
  ctrl->Pause();
  ctrl->Resume();
  Seconds(1);
  EXPECT_EQ(ctrl->Timer(), finished);
}

TEST_F(Stunts, ControlChooserHighlightsAndStores) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The position in this list is the number of the scheme, as passed to SetMobileControls and
  // stored.
  const std::vector<std::string> buttons = {"CtrlButtons", "CtrlWheel", "CtrlTilt"};
  for (int i = 0; i < 3; ++i) {
    ctrl->SetMobileControls(i);
    EXPECT_EQ(Prefs::GetInt(StoredKeys::kSelectedControls, -1), i);
    for (int k = 0; k < 3; ++k) {
      const Color want = k == i ? ctrl->clrSelected : ctrl->clrNormal;
      EXPECT_EQ(Object("Canvas/PauseCanvas/" + buttons[static_cast<size_t>(k)]).GetComponent<Image>()->color, want)
          << i << " " << k;
    }
  }
  // A scheme the game does not have changes nothing.
  ctrl->SetMobileControls(3);
  // Still 2, left by the last pass of the loop.
  EXPECT_EQ(Prefs::GetInt(StoredKeys::kSelectedControls, -1), 2);
}

TEST_F(Stunts, HomeRestartAndRate) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ctrl->Pause();
  ctrl->Restart();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  // The scene change needs frames to take effect, while the time scale is already back to normal
  // when Restart returns.
  Frames(3);
  ASSERT_NE(SceneManager::ActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Stunts");
  // The reloaded scene has its own controller, so the pointer from Start must not be used again.
  ctrl = StuntsMissionCtrl::ins.Get();
  ASSERT_NE(ctrl, nullptr);
  Application::SetHeadless(true);  // links are recorded, not opened
  ctrl->Rate();
  ASSERT_FALSE(Application::OpenedURLs().empty());
  EXPECT_EQ(Application::OpenedURLs().back(), "market://details?id=" + Application::Identifier());
  // Home is the main menu.
  ctrl->Pause();
  ctrl->Home();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  Frames(2);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "MainMenu");
}

}  // namespace
}  // namespace tarvelo
