// The career level run in a small career scene: three levels (the second with an in-level car
// swap, the third opening with a cut-scene), two cars, a countdown and two result screens.
#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/career/Checkpoint.h"
#include "game/career/GameHandler.h"
#include "game/career/LevelHandler.h"
#include "game/career/LevelManger.h"
#include "game/state/GlobalValue.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"
#include "tests/game/career/CareerFixture.h"

namespace tarvelo {
namespace {

using test::CareerTest;

// Objects refer to each other by path, so renaming one means changing each path to it. The cars
// sit under an inactive parent as templates, from which the chosen one is copied. Level 1 starts a
// countdown of 60 s and level 3 one of 30 s, while level 2 starts none. Most events only switch a
// marker object such as Passed or Started, whose state tells a test that the event ran.
constexpr const char* kCareer = R"({"objects": [
  {"name": "Progress", "components": [{"type": "LevelManger", "fields": {"FileName": "progress", "TotalLevels": 3}}]},
  {"name": "Cars", "active": false, "children": [{"name": "Hatch", "tag": "Player"}, {"name": "Pickup", "tag": "Player"}]},
  {"name": "Level1", "active": false, "children": [
    {"name": "Spawn", "transform": {"position": [10, 0, 5], "rotation": [0, 90, 0]}},
    {"name": "Gate1", "tag": "LevelCheckPoint", "components": [{"type": "Checkpoint", "fields": {
      "OnCheckPointTriggerEvent": [{"target": "Passed", "component": "GameObject", "operation": "SetActive", "argument": true}]}}]},
    {"name": "Gates", "components": [{"type": "LevelHandler", "fields": {"checkpoints": ["Level1/Gate1"]}}]}]},
  {"name": "Level2", "active": false, "children": [
    {"name": "Spawn", "transform": {"position": [-10, 0, 0]}},
    {"name": "Swap", "components": [{"type": "LevelHandler", "fields": {
      "CarToBeOn": "Level2/Swap/Parked", "CarToBeOff": "Level2/Swap/Wreck",
      "AfterCarOffEvent": [{"target": "CarOff", "component": "GameObject", "operation": "SetActive", "argument": true}]}}],
     "children": [
      {"name": "Parked", "active": false, "transform": {"position": [5, 0, 30]},
       "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "VehicleController"}]},
      {"name": "Wreck"}]}]},
  {"name": "Level3", "active": false, "children": [
    {"name": "Spawn", "transform": {"position": [0, 0, -20], "rotation": [0, 180, 0]}}, {"name": "Intro"}]},
  {"name": "TimeLines"},
  {"name": "Passed", "active": false}, {"name": "CarOff", "active": false}, {"name": "Bought", "active": false},
  {"name": "Started", "active": false}, {"name": "Paused", "active": false},
  {"name": "Camera", "components": [{"type": "ChaseCamera"}]},
  {"name": "Traffic", "components": [{"type": "TrafficSystem", "fields": {"density": 0}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Timer", "components": [{"type": "UiRect"}, {"type": "Text"}]},
    {"name": "InstructionPanel", "active": false, "children": [
      {"name": "Instruction", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
    {"name": "CoinsLine", "components": [{"type": "UiRect"}, {"type": "Text", "fields": {"text": "0"}}]},
    {"name": "Success", "active": false, "components": [{"type": "UiRect", "fields": {"size": [600, 300]}}], "children": [
      {"name": "Double", "components": [{"type": "UiRect", "fields": {"size": [200, 60]}}, {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": "Game", "component": "GameHandler", "operation": "onCoins2X"}]}}]}]},
    {"name": "Fail", "active": false},
    {"name": "Grip"}, {"name": "Drift", "active": false},
    {"name": "CtrlButtons", "components": [{"type": "UiRect", "fields": {"offset": [-300, 300], "size": [50, 50]}}, {"type": "Image"}]},
    {"name": "CtrlWheel", "components": [{"type": "UiRect", "fields": {"offset": [-240, 300], "size": [50, 50]}}, {"type": "Image"}]},
    {"name": "CtrlTilt", "components": [{"type": "UiRect", "fields": {"offset": [-180, 300], "size": [50, 50]}}, {"type": "Image"}]}]},
  {"name": "Game", "components": [{"type": "GameHandler", "fields": {
    "levels": [
      {"levelPrefab": "Level1", "LevelInstruction": "Reach the <b>harbour</b>", "EventLevelStart": [
        {"target": "Game", "component": "GameHandler", "operation": "SetTimeRemaining", "argument": 60},
        {"target": "Game", "component": "GameHandler", "operation": "RunTimer"}]},
      {"levelPrefab": "Level2"},
      {"levelPrefab": "Level3", "TimeLine": "Level3/Intro", "EventLevelStart": [
        {"target": "Game", "component": "GameHandler", "operation": "SetTimeRemaining", "argument": 30},
        {"target": "Game", "component": "GameHandler", "operation": "RunTimer"}]}],
    "player": [{"player": "Cars/Hatch"}, {"player": "Cars/Pickup"}],
    "TrafficComponent": "Traffic", "ChaseCamera": "Camera", "TimeLineParent": "TimeLines",
    "timeText": "Canvas/Timer", "txtLevelFailTotalCoins": "Canvas/CoinsLine",
    "CanShowInstruction": true, "Instruction": "Canvas/InstructionPanel/Instruction",
    "InstructionPanel": "Canvas/InstructionPanel",
    "imgCtrls": ["Canvas/CtrlButtons", "Canvas/CtrlWheel", "Canvas/CtrlTilt"],
    "grip": "Canvas/Grip", "drift": "Canvas/Drift",
    "eventGameStart": [{"target": "Started", "component": "GameObject", "operation": "SetActive", "argument": true}],
    "eventPause": [{"target": "Paused", "component": "GameObject", "operation": "SetActive", "argument": true}],
    "eventResume": [{"target": "Paused", "component": "GameObject", "operation": "SetActive", "argument": false}],
    "eventSuccess": [{"target": "Canvas/Success", "component": "GameObject", "operation": "SetActive", "argument": true}],
    "eventFail": [{"target": "Canvas/Fail", "component": "GameObject", "operation": "SetActive", "argument": true}],
    "OnCarBuyEvent": [{"target": "Bought", "component": "GameObject", "operation": "SetActive", "argument": true}]}}]}
]})";

// Opens the scene above through Play and keeps the handler found there. The inherited helpers run
// frames and look objects up by path; progress and coins are read back from the stored values.
class LevelRun : public CareerTest {
 protected:
  void SetUp() override {
    CareerTest::SetUp();
    Register("Career Mode", 6, kCareer);
    // A fixed seed makes random choices, such as the reward for a failed level, the same on each
    // run.
    Random::Seed(5);
  }

  // Opens the career scene as the level selection leaves it for level n.
  void Play(int n, int car = 0) {
    // The level number is stored in three places and all have to agree before the scene opens,
    // because the handler reads its level and car as it starts.
    Prefs::SetInt("CurrentLevel", n);
    Prefs::SetInt("Complete", n);
    GlobalValue::SetLevelNo(n);
    GlobalValue::SetSelectedVehicle(car);
    // A fatal failure inside a helper ends only that helper, so it has to be passed on from here.
    // Callers wrap Play in the same way.
    ASSERT_NO_FATAL_FAILURE(Open("Career Mode"));
    // Fetched again on each opening, since the handler belongs to the scene.
    game = GameHandler::ins.Get();
    ASSERT_NE(game, nullptr);
  }

  // The player cars copied into the scene (top-level objects tagged "Player").
  static std::vector<GameObject*> Cars() {
    // Only root objects count, so the two templates under Cars are left out although they carry
    // the same tag.
    std::vector<GameObject*> out;
    for (GameObject* root : SceneManager::ActiveScene()->Roots()) {
      if (root->CompareTag("Player")) out.push_back(root);
    }
    return out;
  }

  // The path must name an object with a Text component; there is no check for a missing one.
  static std::string TextOf(const std::string& path) { return Object(path).GetComponent<Text>()->text; }

  // Belongs to the scene last opened by Play. After a restart or a change of scene, use
  // GameHandler::ins.
  GameHandler* game = nullptr;
};

TEST_F(LevelRun, StartShowsTheChosenLevelAndPutsTheChosenCarOnItsSpawn) {
  struct Case {
    int level, car;
    const char* shown;
    const char* carName;
  };
  // A number outside the list falls back to the first entry: level 0 or 9 gives Level1, and car 7
  // gives Hatch.
  const Case cases[] = {{2, 1, "Level2", "Pickup"}, {1, 0, "Level1", "Hatch"},
                        // Entered without the level selection, or a car index from another list.
                        {0, 0, "Level1", "Hatch"}, {9, 7, "Level1", "Hatch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " car " << c.car);
    Runtime::Reset();
    Log::ClearRecent();
    ASSERT_NO_FATAL_FAILURE(Play(c.level, c.car));
    for (const char* level : {"Level1", "Level2", "Level3"}) EXPECT_EQ(Shown(level), std::string(level) == c.shown);
    const auto cars = Cars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->name, c.carName);
    EXPECT_TRUE(cars[0]->activeSelf());
    const Transform& spawn = Object(std::string(c.shown) + "/Spawn").transform();
    EXPECT_NEAR(glm::distance(cars[0]->transform().Position(), spawn.Position()), 0, 1e-4f);
    // A rotation can be written as q or as -q, so the absolute value of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(cars[0]->transform().Rotation(), spawn.Rotation())), 1, 1e-4f);
    EXPECT_EQ(game->currentPlayerCar.Get(), cars[0]);
    // The traffic has to follow the copied car, not its template.
    EXPECT_EQ(Object("Traffic").GetComponent<TrafficSystem>()->player.Get(), &cars[0]->transform());
    EXPECT_TRUE(Shown("Started"));
    if (c.level == 0 || c.level == 9) {
      EXPECT_NE(Log::Recent().find("playing level 1"), std::string::npos);
    }
  }
}

TEST_F(LevelRun, TheCountdownShowsWholeSecondsRoundedUp) {
  struct Case {
    float left;
    const char* shown;
  };
  // The seconds are cut to a whole number and one is added: 59.2 becomes 59 + 1 = 60, shown as
  // 01:00. An exact 180 therefore shows 03:01, and 0 shows 00:01.
  for (const Case& c : {Case{180, "03:01"}, Case{179.99f, "03:00"}, Case{0.5f, "00:01"}, Case{59.2f, "01:00"}, Case{61, "01:02"},
                        Case{600, "10:01"}, Case{0, "00:01"}}) {
    EXPECT_EQ(GameHandler::FormatTime(c.left), c.shown) << c.left;
  }
  ASSERT_NO_FATAL_FAILURE(Play(1));
  Frames(1);
  EXPECT_EQ(TextOf("Canvas/Timer"), "") << "no countdown before the level starts";
  // Runs the level's own start events, which set 60 s and start the countdown.
  game->LevelStartEvent();
  EXPECT_TRUE(game->timerIsRunning);
  Frames(1);
  // One frame has already gone, so about 59.98 s are left and show as 01:00. Thirty seconds later
  // 29.98 s show as 00:30.
  EXPECT_EQ(TextOf("Canvas/Timer"), "01:00");
  Seconds(30);
  EXPECT_EQ(TextOf("Canvas/Timer"), "00:30");
  // The first frame of a three-minute countdown shows three minutes.
  game->SetTimeRemaining(180);
  Frames(1);
  EXPECT_EQ(TextOf("Canvas/Timer"), "03:00");
}

TEST_F(LevelRun, TimeRunningOutFailsOnceWithACoinReward) {
  GlobalValue::SetTotalCoins(100);
  ASSERT_NO_FATAL_FAILURE(Play(1));
  game->LevelStartEvent();
  Log::ClearRecent();
  // Just past the 60 s of level 1. This scene sets up no keep-playing offer, so the failure
  // follows directly.
  Seconds(60.1f);
  EXPECT_FALSE(game->timerIsRunning);
  EXPECT_EQ(game->timeRemaining, 0);
  EXPECT_NE(Log::Recent().find("Time has run out!"), std::string::npos);
  EXPECT_TRUE(GameHandler::levelFailInProgress);
  EXPECT_FALSE(Shown("Canvas/Fail")) << "the screen follows a second later";
  Seconds(1.1f);
  EXPECT_TRUE(Shown("Canvas/Fail"));
  // The reward is one of four amounts picked at random, so the test accepts the set and then uses
  // the amount it found.
  const int reward = GlobalValue::TotalCoins() - 100;
  EXPECT_TRUE(std::set<int>({30, 50, 70, 100}).count(reward)) << reward;
  EXPECT_EQ(game->levelScore, reward);
  // Time for the coins line to count up from 0 to the reward.
  Seconds(3);
  EXPECT_EQ(TextOf("Canvas/CoinsLine"), std::to_string(reward)) << "counted up on the shared coins line";
  // Counting up is display only; the total must not grow a second time.
  EXPECT_EQ(GlobalValue::TotalCoins(), 100 + reward);
  EXPECT_FALSE(Shown("Canvas/Success"));
}

TEST_F(LevelRun, TheKeepPlayingOfferHoldsTheWorldAndGivesTimeOnce) {
  // The scene with an offer: its panel and its count.
  std::string scene = test::Replace(kCareer, R"({"name": "Passed", "active": false},)",
                                    R"({"name": "Passed", "active": false}, {"name": "Offer", "active": false},)");
  // Puts the offer's fields in front of an existing one, so the rest of the scene stays the same.
  // The offer's count uses the same text as the level's countdown.
  Register("Offer", 8, test::Replace(scene, R"("OnCarBuyEvent")", R"("keepPlayingTimeText": "Canvas/Timer",
    "eventKeepPlaying": [{"target": "Offer", "component": "GameObject", "operation": "SetActive", "argument": true}],
    "eventKeepPlayingTaken": [{"target": "Offer", "component": "GameObject", "operation": "SetActive", "argument": false}],
    "eventKeepPlayingDeclined": [{"target": "Offer", "component": "GameObject", "operation": "SetActive", "argument": false}],
    "OnCarBuyEvent")"));
  struct Case {
    const char* what;
    std::function<void(GameHandler&)> answer;  // null: the offer runs out
    bool goesOn;
    // Not used when the offer is taken, as that branch has its own waiting times.
    float failAfter;  // seconds of game time from the answer to the fail screen
  };
  const Case cases[] = {
      {"taken", [](GameHandler& g) { g.ConfirmKeepPlaying(); g.KeepPlaying(); }, true, 0},
      {"declined", [](GameHandler& g) { g.CancelKeepPlaying(); }, false, 2},
      {"run out", nullptr, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    // Sets the same values as Play, which cannot be used here because it opens the career scene.
    Prefs::SetInt("CurrentLevel", 1);
    Prefs::SetInt("Complete", 1);
    GlobalValue::SetLevelNo(1);
    ASSERT_NO_FATAL_FAILURE(Open("Offer"));
    GameHandler& g = *GameHandler::ins.Get();
    GameObject* panel = &Object("Offer");
    g.LevelStartEvent();
    Seconds(60.1f);
    ASSERT_TRUE(g.KeepPlayingOffered());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(GameHandler::levelFailInProgress) << "the offer comes before the failure";
    // The scale is very small but not zero, so game time almost stands still while the offer runs
    // on real time.
    EXPECT_NEAR(Time::TimeScale(), 0.001f, 1e-6f) << "the world holds";
    EXPECT_EQ(TextOf("Canvas/Timer"), "5");
    Seconds(2);  // real time: the offer counts down while the world holds
    EXPECT_EQ(TextOf("Canvas/Timer"), "3");
    if (c.answer) {
      c.answer(g);
    } else {
      // Two of the five seconds have passed, so 3.1 s more take the offer past its end.
      Seconds(3.1f);
    }
    EXPECT_FALSE(g.KeepPlayingOffered());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Time::TimeScale(), 1);
    if (c.goesOn) {
      EXPECT_TRUE(g.timerIsRunning);
      // The time given is 30 s, and the countdown runs on from there.
      EXPECT_FLOAT_EQ(g.timeRemaining, 30);
      EXPECT_FALSE(GameHandler::levelFailInProgress);
      // Given once: the next run-out fails at once.
      Seconds(30.1f);
      EXPECT_FALSE(g.KeepPlayingOffered());
      EXPECT_TRUE(GameHandler::levelFailInProgress);
      // The offer has been used up, so this call must change nothing while the level is failing.
      g.KeepPlaying();
      EXPECT_FALSE(g.timerIsRunning) << "no time is given without the offer";
      Seconds(1.1f);
    } else {
      EXPECT_TRUE(GameHandler::levelFailInProgress);
      // The failure is set at once, but its screen opens only after the delay that follows.
      EXPECT_FALSE(Shown("Canvas/Fail"));
      Seconds(c.failAfter + 0.1f);
    }
    EXPECT_TRUE(Shown("Canvas/Fail"));
  }
}

TEST_F(LevelRun, TheFirstEndingWins) {
  struct Case {
    const char* what;
    // Plain function pointers are enough, because none of the lambdas captures anything.
    void (*end)(GameHandler&);
    void (*then)(GameHandler&);
    bool success;
  };
  // In the first case the clock is set to zero and started again after the win; in the others the
  // end trigger comes after another ending. Each time the first ending alone decides the screen
  // and the coins.
  const Case cases[] = {
      {"win, then the clock runs out", [](GameHandler& g) { g.LevelUP(1); },
       [](GameHandler& g) {
         g.timeRemaining = 0;
         g.RunTimer();
       },
       true},
      {"the clock runs out, then the end trigger", [](GameHandler& g) { g.timeRemaining = 0; },
       [](GameHandler& g) { g.LevelUP(1); }, false},
      {"giving up, then the end trigger", [](GameHandler& g) { g.CancelKeepPlaying(); },
       [](GameHandler& g) { g.LevelUP(1); }, false},
      {"the end trigger twice", [](GameHandler& g) { g.LevelUP(1); }, [](GameHandler& g) { g.LevelUP(1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    // Coins are stored outside the runtime, so each pass has to set them to zero itself for the
    // sums below.
    GlobalValue::SetTotalCoins(0);
    ASSERT_NO_FATAL_FAILURE(Play(1));
    game->LevelStartEvent();
    Frames(1);
    c.end(*game);
    Frames(2);
    EXPECT_FALSE(game->timerIsRunning) << "an ending stops the countdown";
    // Kept to show that the countdown really stands still, and is not merely marked as stopped.
    const float left = game->timeRemaining;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(game->timeRemaining, left);
    c.then(*game);
    Seconds(5);
    EXPECT_EQ(Shown("Canvas/Success"), c.success);
    EXPECT_EQ(Shown("Canvas/Fail"), !c.success);
    if (c.success) {
      // A win pays 500. If the second ending were counted as well, the total would be higher.
      EXPECT_EQ(GlobalValue::TotalCoins(), 500) << "credited once";
    } else {
      // The largest reward for a failed level is 100, so anything above it would mean a win was
      // credited too.
      EXPECT_LE(GlobalValue::TotalCoins(), 100);
    }
    // A new level starts with neither flag set.
    game->Restart();
    Frames(2);
    EXPECT_FALSE(GameHandler::levelUpInProgress);
    EXPECT_FALSE(GameHandler::levelFailInProgress);
    // Goes through ins, because game still points to the handler of the scene before the restart.
    GameHandler::ins->LevelUP(0);
    Frames(2);
    EXPECT_TRUE(Shown("Canvas/Success"));
  }
}

TEST_F(LevelRun, NextLevelRecordsTheWinAndGoesOn) {
  struct Case {
    int level;
    const char* nextScene;
    // The stored lists begin with level 1 at index 0. Progress is kept from pass to pass, so the
    // second case still holds the three stars won in the first.
    std::vector<bool> levels;
    std::vector<int> stars;
  };
  // At the last level the progress stores nothing more (its highest level is the last one).
  const Case cases[] = {{1, "Career Mode", {true, true, false}, {3, 0, 0}},
                        {2, "Career Mode", {true, true, true}, {3, 3, 0}},
                        {3, "LevelSelection", {true, true, true}, {3, 3, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Runtime::Reset();
    ASSERT_NO_FATAL_FAILURE(Play(c.level));
    // With 0 the success screen opens without a wait, so two frames are enough.
    game->LevelUP(0);
    Frames(2);
    game->NextLevel();
    Frames(2);
    EXPECT_EQ(SceneManager::ActiveScene()->name, c.nextScene);
    // Goes up after the last level as well: winning level 3 leaves 4, and the level selection
    // opens in place of another level.
    EXPECT_EQ(GlobalValue::LevelNo(), c.level + 1);
    EXPECT_EQ(Prefs::GetInt("Complete"), c.level + 1);
    EXPECT_EQ(Stored().Levels, c.levels);
    EXPECT_EQ(Stored().Stars, c.stars);
    if (std::string(c.nextScene) == "Career Mode") {
      EXPECT_TRUE(Shown("Level" + std::to_string(c.level + 1)));
    }
  }
}

TEST_F(LevelRun, AWinIsStoredTheMomentItIsWonWhateverButtonFollows) {
  for (const char* leave : {"Home", "Restart", "quit"}) {
    SCOPED_TRACE(leave);
    Runtime::Reset();
    // Progress outlives the runtime reset, so the file is removed to let each pass start without
    // earlier wins.
    test::fs::remove(ProgressPath());
    ASSERT_NO_FATAL_FAILURE(Play(2));
    game->LevelUP(1);
    // Before the success screen opens, before any button.
    EXPECT_EQ(Stored().Levels, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Stored().Stars, (std::vector<int>{0, 3, 0}));
    Frames(2);
    if (std::string(leave) == "Home") game->Home();
    if (std::string(leave) == "Restart") game->Restart();
    Frames(2);
    // Leaving by a button, or by none for "quit", must neither lose the win nor store more.
    EXPECT_EQ(Stored().Levels, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Stored().Stars, (std::vector<int>{0, 3, 0}));
  }
}

TEST_F(LevelRun, ResultButtonsGoWhereTheySay) {
  struct Case {
    const char* what;
    void (*press)(GameHandler&);
    const char* scene;
  };
  const Case cases[] = {{"restart", [](GameHandler& g) { g.Restart(); }, "Career Mode"},
                        {"home", [](GameHandler& g) { g.Home(); }, "Home"},
                        {"skip", [](GameHandler& g) { g.onLevelSkip(); }, "LevelSelection"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    ASSERT_NO_FATAL_FAILURE(Play(2));
    GameHandler* before = game;
    c.press(*game);
    Frames(2);
    EXPECT_EQ(SceneManager::ActiveScene()->name, c.scene);
    if (std::string(c.scene) == "Career Mode") {
      // Restarting opens the same scene again, so a different handler shows that it was really
      // loaded anew.
      EXPECT_NE(GameHandler::ins.Get(), before);
    }
  }
  ASSERT_NO_FATAL_FAILURE(Play(2));
  game->Rate();
  ASSERT_FALSE(Application::OpenedURLs().empty());
  EXPECT_EQ(Application::OpenedURLs().back(), "market://details?id=" + Application::Identifier());
  game->PrefAdd();
  EXPECT_EQ(Prefs::GetInt("value1"), 1);
  game->LevelSelection();
  game->LevelSelection();
  // Each call adds one to the stored index, so two calls give 2.
  EXPECT_EQ(Prefs::GetInt("LevelIndex"), 2);
}

TEST_F(LevelRun, RewardsForTheDoubleCoinsButton) {
  GlobalValue::SetTotalCoins(0);
  ASSERT_NO_FATAL_FAILURE(Play(1));
  game->LevelUP(0);
  Frames(2);
  ASSERT_TRUE(Shown("Canvas/Success"));
  EXPECT_EQ(GlobalValue::TotalCoins(), 500);
  // Without the ad facade the video button gives nothing.
  game->WatchVideo();
  EXPECT_EQ(game->RewardedAdType(), GameHandler::WatchVideoType::DoubleReward);
  EXPECT_EQ(GlobalValue::TotalCoins(), 500);
  // The doubling credits the reward once more and takes away the button pressed for it.
  Press("Canvas/Success/Double");
  EXPECT_EQ(GlobalValue::TotalCoins(), 1000);
  EXPECT_FALSE(Shown("Canvas/Success/Double"));
  EXPECT_TRUE(Shown("Canvas/Success"));
  // Stands for the end of the video, which credits another 500 for the remembered type.
  game->RewardedVideoAdCompleted();
  EXPECT_EQ(GlobalValue::TotalCoins(), 1500);
  game->DoubleReward();
  EXPECT_EQ(game->levelScore, 1500);
  // The doubled score of 1500 is added to the 1500 already there, which makes 3000.
  EXPECT_EQ(GlobalValue::TotalCoins(), 3000);
  // Changes the remembered reward to more time, so the completed video that follows adds no coins.
  game->ConfirmKeepPlaying();
  game->RewardedVideoAdCompleted();
  EXPECT_EQ(GlobalValue::TotalCoins(), 3000);
}

TEST_F(LevelRun, PauseControlsAndGrip) {
  ASSERT_NO_FATAL_FAILURE(Play(1));
  game->Pause();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.001f);
  EXPECT_TRUE(game->TimeStopped());
  EXPECT_TRUE(Shown("Paused"));
  game->Resume();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  EXPECT_FALSE(game->TimeStopped());
  EXPECT_FALSE(Shown("Paused"));

  struct Case {
    int i;
    ControlScheme scheme;
    int highlighted;  // -1: none
  };
  // An index with no control scheme, such as 5, is stored as given but drives with buttons and
  // highlights none of the three images.
  for (const Case& c : {Case{1, ControlScheme::SteeringWheel, 1}, Case{2, ControlScheme::Tilt, 2},
                        Case{0, ControlScheme::Buttons, 0}, Case{5, ControlScheme::Buttons, -1}}) {
    game->SetMobileControls(c.i);
    EXPECT_EQ(Prefs::GetInt("SelectedControls", -1), c.i);
    EXPECT_EQ(VehicleSettings::Get().controlScheme, c.scheme) << c.i;
    int i = 0;
    for (const char* path : {"Canvas/CtrlButtons", "Canvas/CtrlWheel", "Canvas/CtrlTilt"}) {
      // The paths are in the order of imgCtrls in the scene, so i is also the index of the
      // control.
      EXPECT_EQ(Object(path).GetComponent<Image>()->color, i == c.highlighted ? game->clrSelected : game->clrNormal)
          << c.i << " " << path;
      ++i;
    }
  }

  // Switches between two handling presets, 4 for drift and 3 for grip, and shows the matching
  // object while hiding the other.
  game->ChangeRoadGrip();
  EXPECT_TRUE(game->IsDriftBehaviour());
  EXPECT_EQ(VehicleSettings::Get().handlingPreset, 4);
  EXPECT_TRUE(Shown("Canvas/Drift"));
  EXPECT_FALSE(Shown("Canvas/Grip"));
  game->ChangeRoadGrip();
  EXPECT_EQ(VehicleSettings::Get().handlingPreset, 3);
  EXPECT_FALSE(Shown("Canvas/Drift"));
  EXPECT_TRUE(Shown("Canvas/Grip"));
}

TEST_F(LevelRun, TheInstructionIsTypedOut) {
  ASSERT_NO_FATAL_FAILURE(Play(1));
  game->Start_Instructions();
  EXPECT_TRUE(Shown("Canvas/InstructionPanel/Instruction"));
  Seconds(1.5f);
  // Partway through, the text is neither empty nor complete. The comparison includes the bold
  // tags, which are part of the stored instruction.
  const std::string partway = TextOf("Canvas/InstructionPanel/Instruction");
  EXPECT_NE(partway, "Reach the <b>harbour</b>");
  EXPECT_NE(partway, "");
  Seconds(2);
  EXPECT_EQ(TextOf("Canvas/InstructionPanel/Instruction"), "Reach the <b>harbour</b>");
  // Without the setting nothing is shown.
  Runtime::Reset();
  ASSERT_NO_FATAL_FAILURE(Play(1));
  game->CanShowInstruction = false;
  game->Start_Instructions();
  EXPECT_FALSE(Shown("Canvas/InstructionPanel"));
}

TEST_F(LevelRun, TheSwapHandsTheLevelToTheParkedCar) {
  ASSERT_NO_FATAL_FAILURE(Play(2));
  GameObject* first = game->currentPlayerCar.Get();
  // Held by reference, because its path no longer leads to it once it has left the level content.
  GameObject& parked = Object("Level2/Swap/Parked");
  // The position in the world before the swap, which has to survive the change of parent.
  const glm::vec3 at = parked.transform().Position();
  game->buyCarInGamewithCoins();
  EXPECT_TRUE(parked.activeInHierarchy());
  EXPECT_EQ(parked.transform().Parent(), nullptr) << "out of the level content, where it stood";
  EXPECT_NEAR(glm::distance(parked.transform().Position(), at), 0, 1e-4f);
  EXPECT_FALSE(Shown("Level2/Swap/Wreck"));
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(Shown("CarOff"));
  EXPECT_TRUE(Shown("Bought"));
  // Camera, traffic and handler each keep a reference of their own to the player's car, and all
  // three have to change together.
  EXPECT_EQ(Object("Camera").GetComponent<ChaseCamera>()->playerCar.Get(), parked.GetComponent<VehicleController>());
  EXPECT_EQ(Object("Traffic").GetComponent<TrafficSystem>()->player.Get(), &parked.transform());
  EXPECT_EQ(game->currentPlayerCar.Get(), &parked);
}

TEST_F(LevelRun, ALevelWithACutSceneStartsWhenItEnds) {
  ASSERT_NO_FATAL_FAILURE(Play(3));
  ASSERT_EQ(Cars().size(), 1u);
  GameObject* car = Cars()[0];
  EXPECT_FALSE(car->activeSelf()) << "out of sight and off the keys during the cut-scene";
  // An early start has no effect on the clock. The same start events run later, from
  // AfterTimeLine.
  game->LevelStartEvent();
  EXPECT_FALSE(game->timerIsRunning) << "the level's start waits for the cut-scene";
  // Moved away on purpose, so that the check below shows the car being put back on its spawn.
  car->transform().SetPosition({50, 0, 50});
  game->AfterTimeLine();
  EXPECT_EQ(Cars().size(), 1u) << "no second car";
  EXPECT_TRUE(car->activeSelf());
  EXPECT_NEAR(glm::distance(car->transform().Position(), Object("Level3/Spawn").transform().Position()), 0, 1e-4f);
  EXPECT_TRUE(game->timerIsRunning);
  // Comes from level 3's own start events, so the whole value is still there when the cut-scene
  // ends.
  EXPECT_FLOAT_EQ(game->timeRemaining, 30);
  EXPECT_FALSE(Shown("TimeLines"));
  EXPECT_TRUE(Shown("Level3"));
}

TEST_F(LevelRun, CheckpointsLightOneAfterAnother) {
  ASSERT_NO_FATAL_FAILURE(Play(1));
  auto* gate = Object("Level1/Gate1").GetComponent<Checkpoint>();
  // Called directly, so no car has to be driven through the gate.
  gate->Triggered();
  EXPECT_FALSE(Shown("Level1/Gate1"));
  EXPECT_TRUE(Shown("Passed"));
  // The level has a single checkpoint at index 0, so after it the index equals the length of the
  // list and there is no next one to light.
  EXPECT_EQ(LevelHandler::ins->currentCheckPointIndex, 1) << "past the only one: nothing more lights";
}

}  // namespace
}  // namespace tarvelo
