// What the runner takes from outside (script lines, options, the start scene) is checked:
// numbers outside the game's 32-bit range are refused, never wrapped; unknown keys, folders
// and broken scenes are errors with exit code 2.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CoreCommands.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {
namespace {

// Feeds the text through a PlayScript tick by tick and returns its exit code. A script still
// unfinished after 100 ticks gives -1, which no case expects, so a script that hangs fails its row
// instead of blocking the test.
int RunLines(const std::string& text) {
  PlayScript script;
  std::string error;
  EXPECT_TRUE(script.LoadText(text, error)) << error;
  Time::SetFixedFrameTime(0.1f);
  for (int i = 0; i < 100; ++i) {
    // The tick comes before the frame, so a script that finishes on its first tick returns without
    // running a frame.
    if (script.Tick() == PlayScript::Status::Finished) return script.ExitCode();
    Runtime::Frame(0.1);
  }
  return -1;
}

class RunnerInput : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreCommands();
    // Opened once per test, not per row, so rows of one table share the store. That is why a row
    // that expects a value sets it first.
    Prefs::Open(":memory:");
    SceneManager::Register("Fine", 0, [](Scene& scene, std::vector<std::string>&) {
      scene.Create("Thing");
      return true;
    });
    SceneManager::Register("Broken", 1, [](Scene&, std::vector<std::string>& errors) {
      errors.resize(errors.size() + 1);
      errors.back() = "scenes/Broken.json: Door: unknown component";
      return false;
    });
  }
  void TearDown() override { Prefs::Close(); }
};

TEST_F(RunnerInput, ScriptLinesOutsideTheirRangeAreBadLines) {
  struct Case {
    const char* text;
    int code;
  };
  // The first four rows sit on both edges of the signed 32-bit range and one step past them.
  // 99999999999999999999 is above 2^64 as well, so parsing into a 64-bit integer and then checking
  // the range must also catch the overflow.
  for (const Case& c : {
           Case{"pref-set currency int 2147483647\nexpect-pref currency 2147483647\n", 0},
           Case{"pref-set currency int -2147483648\nexpect-pref currency -2147483648\n", 0},
           Case{"pref-set currency int 2147483648\n", 2},
           Case{"pref-set currency int -2147483649\n", 2},
           Case{"pref-set currency int 99999999999999999999\n", 2},
           Case{"scene 4294967296\n", 2},  // would wrap to position 0
           Case{"scene 0\nexpect-scene Fine\n", 0},
           Case{"scene 1\n", 2},           // refused by its builder
           Case{"scene Broken\nexpect-scene Broken\n", 2},
           Case{"frames -1\n", 2},
       }) {
    EXPECT_EQ(RunLines(c.text), c.code) << c.text;
  }
}

TEST_F(RunnerInput, KeysMustBeKeysOfAKeyboard) {
  struct Case {
    const char* text;
    int code;
  };
  // A key may be released without having been pressed, as "key a up" shows. "hold w 0.2" lasts
  // longer than one 0.1 frame, so it relies on the frames RunLines runs between ticks.
  for (const Case& c : {
           Case{"key nosuchkey down\n", 2},
           Case{"hold nosuchkey 0.1\n", 2},
           Case{"key \"\" down\n", 2},
           Case{"key space down\nkey space up\n", 0},
           Case{"key LeftArrow down\nkey left up\n", 0},
           Case{"key Esc down\nkey return down\nkey f1 down\nkey a up\nkey 7 up\nkey \"Left Shift\" down\n", 0},
           Case{"hold w 0.2\n", 0},
       }) {
    EXPECT_EQ(RunLines(c.text), c.code) << c.text;
  }
}

TEST_F(RunnerInput, AStartSceneThatIsRefusedEndsAHeadlessRunWithAnError) {
  Options options;
  options.frames = 5;
  // Loading reports true even for the scene whose builder fails; the refusal only shows in the
  // exit code of the run.
  ASSERT_TRUE(SceneManager::LoadScene("Broken"));
  EXPECT_EQ(RunHeadless(options, nullptr), 2);
  // Clears the refused run first, so the 0 below belongs to the second scene alone.
  Runtime::Reset();
  ASSERT_TRUE(SceneManager::LoadScene("Fine"));
  EXPECT_EQ(RunHeadless(options, nullptr), 0);
}

TEST(RunnerFiles, AScriptPathThatIsAFolderIsRefused) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  PlayScript script;
  std::string error;
  EXPECT_FALSE(script.LoadFile(folder, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_FALSE(script.LoadFile(folder + "/no-such-script-here.play", error));
}

TEST(RunnerOptions, TheFixedStepMustBeAPositiveFiniteTime) {
  // 1e-50 is positive as a double but below the smallest float, so it turns to 0 when narrowed. 2
  // is positive and finite yet refused, so the step has an upper limit too.
  for (const char* bad : {"nan", "-nan", "inf", "-1", "0", "1e-50", "2", "0.01x", ""}) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions({"--fixed-dt", bad}, o, error)) << bad;
    EXPECT_NE(error.find("--fixed-dt"), std::string::npos) << bad;
  }
  Options o;
  std::string error;
  EXPECT_TRUE(ParseOptions({"--fixed-dt", "0.02", "--storage-fault", "read-only", "--trace-stores"}, o, error)) << error;
  EXPECT_EQ(o.storageFault, "read-only");
  EXPECT_TRUE(o.traceStores);
  EXPECT_FALSE(ParseOptions({"--storage-fault", "flooded"}, o, error));
}

}  // namespace
}  // namespace tarvelo
