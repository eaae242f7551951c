// Background scene loads on a scene that takes many frames to build: the frames go on, the
// progress rises, the scene waits for its release, and only one scene ever goes live.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "tests/support/DesktopOnly.h"

namespace tarvelo {
namespace {

constexpr double kDt = 0.016;

// Counts its hooks: a piece of a scene still being built must hear none.
class Probe : public Component {
  TARVELO_COMPONENT(Probe)
 public:
  static inline int created = 0;
  static inline int frames = 0;
  void OnCreated() override { ++created; }
  void OnFrame() override { ++frames; }
};

// A scene of `pieces` objects that may stop after each one; refused at the end when `refuse`.
SceneBuilder Pieces(int pieces, bool refuse = false) {
  return [pieces, refuse](Scene& s, std::vector<std::string>& errors) {
    for (int i = 0; i < pieces; ++i) {
      s.Create("Piece" + std::to_string(i))->AddComponent<Probe>();
      SceneBuild::Checkpoint(static_cast<float>(i + 1) / static_cast<float>(pieces));
    }
    if (refuse) errors.emplace_back("slow.json: Piece3: bad field");
    return !refuse;
  };
}

class BackgroundLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("Menu", 0, [](Scene& s, std::vector<std::string>&) {
      s.Create("MenuThing")->AddComponent<Probe>();
      return true;
    });
    SceneManager::Register("Slow", 1, Pieces(40));
    SceneManager::Register("Fast", 2, Pieces(1));
    SceneManager::Register("Refused", 3, Pieces(10, true));
    // Every checkpoint ends the frame's slice, so the build takes a frame per piece.
    SceneManager::SetBackgroundSlice(0);
    SceneManager::SceneLoaded().AddListener([this](const std::string& name) { switches.push_back(name); });
    SceneManager::LoadScene("Menu");
    Runtime::Frame(kDt);
    switches.clear();
    Probe::created = Probe::frames = 0;
  }
  void TearDown() override {
    Runtime::Reset();
    SceneManager::Clear();
  }

  static std::string Active() { return SceneManager::ActiveScene()->name; }

  std::vector<std::string> switches;
};

TEST_F(BackgroundLoad, ProgressRisesWhileFramesGoOnAndActivationWaitsForItsRelease) {
  TARVELO_DESKTOP_ONLY("the browser build, with one thread, builds a background scene within one frame");
  auto load = SceneManager::LoadSceneAsync("Slow");
  load->allowSceneActivation = false;
  float last = load->progress;
  bool between = false;
  for (int frame = 1; frame <= 20; ++frame) {
    Runtime::Frame(kDt);
    EXPECT_GE(load->progress, last);
    last = load->progress;
    between = between || (load->progress > 0 && load->progress < 0.9f);
    // The menu goes on; the pieces built so far run nothing and no find sees them.
    EXPECT_EQ(Probe::frames, frame);
    EXPECT_EQ(Probe::created, 0);
    EXPECT_EQ(FindObject("Piece0"), nullptr);
  }
  EXPECT_TRUE(between) << "progress " << load->progress;
  EXPECT_LT(load->progress, 0.9f) << "40 pieces take more than 20 frames";
  for (int frame = 0; frame < 40; ++frame) Runtime::Frame(kDt);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_TRUE(switches.empty());
  load->allowSceneActivation = true;
  Runtime::Frame(kDt);
  EXPECT_EQ(Active(), "Slow");
  EXPECT_TRUE(load->isDone);
  EXPECT_FALSE(load->failed);
  EXPECT_FLOAT_EQ(load->progress, 1);
  EXPECT_EQ(Probe::created, 40);
  EXPECT_NE(FindObject("Piece39"), nullptr);
  Runtime::Frame(kDt);
  EXPECT_EQ(switches, std::vector<std::string>{"Slow"});
}

TEST_F(BackgroundLoad, ARefusedSceneFailsAndTheCurrentOneStays) {
  auto load = SceneManager::LoadSceneAsync("Refused");
  for (int frame = 0; frame < 15 && !load->isDone; ++frame) Runtime::Frame(kDt);
  EXPECT_TRUE(load->isDone);
  EXPECT_TRUE(load->failed);
  EXPECT_FALSE(load->dropped);
  EXPECT_EQ(Active(), "Menu");
  ASSERT_EQ(SceneManager::LastErrors().size(), 1u);
  EXPECT_EQ(SceneManager::LastErrors()[0], "slow.json: Piece3: bad field");
  // Not in the list at all: failed at once.
  auto missing = SceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(missing->failed && missing->isDone);
  Runtime::Frame(kDt);
  EXPECT_TRUE(switches.empty());
  EXPECT_EQ(Probe::created, 0);
}

TEST_F(BackgroundLoad, ASupersededLoadOrOneWhoseSceneWasLeftNeverGoesLive) {
  // A later background load takes the place of a pending one.
  auto first = SceneManager::LoadSceneAsync("Slow");
  first->allowSceneActivation = false;
  Runtime::Frame(kDt);
  auto second = SceneManager::LoadSceneAsync("Fast");
  EXPECT_TRUE(first->dropped && first->isDone);
  first->allowSceneActivation = true;
  for (int frame = 0; frame < 5; ++frame) Runtime::Frame(kDt);
  EXPECT_EQ(Active(), "Fast");
  EXPECT_TRUE(second->isDone && !second->dropped);
  EXPECT_EQ(switches, std::vector<std::string>{"Fast"});

  // A load held back while its scene is left for another: dropped, even once released.
  auto held = SceneManager::LoadSceneAsync("Slow");
  held->allowSceneActivation = false;
  for (int frame = 0; frame < 5; ++frame) Runtime::Frame(kDt);
  SceneManager::LoadScene("Menu");
  Runtime::Frame(kDt);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_TRUE(held->dropped && held->isDone);
  held->allowSceneActivation = true;
  for (int frame = 0; frame < 60; ++frame) Runtime::Frame(kDt);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_EQ(switches, (std::vector<std::string>{"Fast", "Menu"}));
}

TEST_F(BackgroundLoad, ASynchronousLoadStillBuildsTheWholeSceneAtTheEndOfTheFrame) {
  SceneManager::LoadScene("Slow");
  Runtime::Frame(kDt);
  EXPECT_EQ(Active(), "Slow");
  EXPECT_EQ(Probe::created, 40);
}

}  // namespace
}  // namespace tarvelo
