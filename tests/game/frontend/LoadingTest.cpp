// The loading screen the level selection opens: it goes to the scene stored under "Mode".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/frontend/loading.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// One frame at 60 a second. It is both the fixed frame time and the step given to Runtime::Frame,
// so n frames are n / 60 seconds in these tests.
constexpr float kDt = 1.0f / 60.0f;

// Each case has its own data folder, so a "Mode" stored by one is not seen by the next. The scenes
// are registered from JSON texts; the two possible targets are empty because the tests look just
// at which scene is active.
class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-loading-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string it is given, so the folder name is known
    // only after the call and dir is set below it.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Application::SetHeadless(true);
    Time::SetFixedFrameTime(kDt);
    Register("Main Scene", 5, R"({"objects": []})");
    SceneManager::RegisterAlias("5_MainScene", "Main Scene");
    Register("Career Mode", 6, R"({"objects": []})");
  }

  void TearDown() override {
    // The objects go first, then the preferences are closed, and the folder is deleted last, when
    // nothing should be using it.
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(dir);
  }

  void Register(const std::string& name, int position, std::string text) {
    // The loader runs later, when the scene is loaded, so it holds copies of name and text. It
    // uses the fixture's content through this and must not run after the fixture is gone.
    SceneManager::Register(name, position, [this, name, text](Scene& scene, std::vector<std::string>& errors) {
      return LoadSceneText(content, name + ".json", text, scene, errors);
    });
  }

  // The loading screen, with or without a bar.
  void OpenLoading(bool bar) {
    Register("Loading", 4, bar ? R"({"objects": [
      {"name": "Bar", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
      {"name": "Loader", "components": [{"type": "loading", "fields": {"imgLoadingFill": "Bar"}}]}]})"
                               : R"({"objects": [{"name": "Loader", "components": [{"type": "loading"}]}]})");
    ASSERT_TRUE(SceneManager::LoadScene("Loading"));
    Frames(1);
    ASSERT_EQ(SceneManager::ActiveScene()->name, "Loading");
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
  }
  static std::string Active() { return SceneManager::ActiveScene()->name; }

  ContentLibrary content{"."};
  fs::path dir;
};

// The rows cover nothing stored, the two known names, and an unknown name, which must open the
// same scene as nothing stored.
TEST_F(LoadingTest, WithoutABarTheStoredModeOpensAtOnce) {
  struct Case {
    const char* stored;  // nullptr: no "Mode" stored
    const char* opens;
  };
  // An unknown name would leave the player on the loading screen: the default opens instead.
  for (const Case& c : {Case{nullptr, "Main Scene"}, Case{"Career Mode", "Career Mode"}, Case{"Main Scene", "Main Scene"},
                        Case{"No Such Scene", "Main Scene"}}) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) {
      Prefs::SetString("Mode", c.stored);
    } else {
      Prefs::DeleteKey("Mode");
    }
    // Starts from a nearly stopped clock, as a pause could leave it. The scale must be back at 1
    // once the target scene is open.
    Time::SetTimeScale(0.001f);
    OpenLoading(false);
    Frames(1);
    EXPECT_EQ(Active(), c.opens);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
  }
}

TEST_F(LoadingTest, ABarHoldsTheSceneBackUntilItIsFull) {
  Prefs::SetString("Mode", "Career Mode");
  OpenLoading(true);
  // Both pointers belong to the loading scene, so they are used only before the frames that let
  // the next scene replace it.
  auto* loader = FindObject("Loader")->GetComponent<loading>();
  auto* bar = FindObject("Bar")->GetComponent<Image>();
  Frames(2);
  // Without a bar one frame was enough to leave. Here the load is still pending after two, and
  // allowSceneActivation is what holds it back.
  ASSERT_TRUE(loader->Pending());
  EXPECT_FALSE(loader->Pending()->allowSceneActivation);
  // 0.1 a second: 9.9 s to 0.99, however fast the scene is built.
  Frames(static_cast<int>(9.8f / kDt));
  EXPECT_EQ(Active(), "Loading");
  EXPECT_LT(bar->fillAmount, 0.99f);
  // About 588 frames have run since the two above, roughly 9.8 s, so the fill is near 0.98.
  // Another 18 frames bring the time to about 10.1 s, past the 9.9 s needed for 0.99.
  Frames(static_cast<int>(0.3f / kDt));
  EXPECT_EQ(Active(), "Career Mode");
}

}  // namespace
}  // namespace tarvelo
