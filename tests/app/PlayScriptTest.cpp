/*
 * Tests the play-script runner and the command-line options. The script tests register small
 * commands whose handlers write to local variables, run a text through RunScript, then compare the
 * exit code and what the handlers noted. The codes they expect are 0 for a script that ends well,
 * 1 for a check that fails and 2 for a line that cannot be carried out. The option tests call the
 * parser directly and need no frames.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Text3D.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

// Runs a script to its end, a frame between ticks; returns the exit code.
int RunScript(const std::string& text, int maxFrames = 1000) {
  PlayScript script;
  std::string error;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(script.LoadText(text, error)) << error;
  Time::SetFixedFrameTime(0.1f);
  // The tick comes before the frame, so a script that finishes in its first tick runs no frame at
  // all.
  for (int i = 0; i < maxFrames; ++i) {
    if (script.Tick() == PlayScript::Status::Finished) return script.ExitCode();
    Runtime::Frame(0.1);
  }
  // Not one of the script exit codes the tests expect, so a script still waiting after maxFrames
  // cannot pass for a finished one.
  return -1;
}

TEST(PlayScript, SplitsWordsWithQuotesAndComments) {
  std::vector<std::string> words;
  ASSERT_TRUE(SplitScriptLine("scene \"Main Scene\"   3", words));
  EXPECT_EQ(words, (std::vector<std::string>{"scene", "Main Scene", "3"}));
  ASSERT_TRUE(SplitScriptLine("type Box \"\"", words));
  // Holds only the second line's words, so each split has to replace what the vector held. The
  // quoted empty string still counts as a word.
  EXPECT_EQ(words, (std::vector<std::string>{"type", "Box", ""}));
  EXPECT_FALSE(SplitScriptLine("scene \"open", words));
  PlayScript script;
  std::string error;
  EXPECT_FALSE(script.LoadText("# fine\nscene \"open\n", error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(PlayScript, ExitCodesForEndFailureAndBadLines) {
  std::vector<std::string> seen;
  PlayScript::RegisterCommand("note", [&](const ScriptLine& line) {
    seen.push_back(line.words.size() > 1 ? line.words[1] : "");
    return CommandResult::Done();
  });
  PlayScript::RegisterCommand("expect-true", [](const ScriptLine& line) {
    return line.words[1] == "yes" ? CommandResult::Done() : CommandResult::Fail("it was not");
  });
  struct Case {
    const char* text;
    int code;
    std::vector<std::string> notes;
  };
  // Each case's notes show how far the script got. "flyaway" is unknown, yet "a" is noted before
  // it: a bad command ends the script when it is reached, not when the text is loaded. A # inside
  // quotes is part of the word.
  const Case cases[] = {
      {"note a # comment\n\nnote \"b # c\"\n", 0, {"a", "b # c"}},
      {"note a\nexpect-true no\nnote never\n", 1, {"a"}},
      {"note a\nflyaway now\nnote never\n", 2, {"a"}},
      {"note a\nclick Canvas/Button\n", 2, {"a"}},  // needs a layer this run lacks
      {"note a\nquit\nnote never\n", 0, {"a"}},
  };
  for (const Case& c : cases) {
    seen.clear();
    EXPECT_EQ(RunScript(c.text), c.code) << c.text;
    EXPECT_EQ(seen, c.notes) << c.text;
  }
}

TEST(PlayScript, WaitingCommandsHoldTheScriptAcrossFrames) {
  PlayScript::RegisterCommand("wait-frames", [](const ScriptLine& line) {
    // Counted from the frame in which the command runs. Starting at frame 0, "wait-frames 5" holds
    // until the count is 5.
    const uint64_t until = Time::FrameCount() + std::stoul(line.words[1]);
    return CommandResult::WaitUntil([until] { return Time::FrameCount() >= until; });
  });
  uint64_t at = 0;
  PlayScript::RegisterCommand("mark", [&](const ScriptLine&) {
    at = Time::FrameCount();
    return CommandResult::Done();
  });
  EXPECT_EQ(RunScript("wait-frames 5\nmark\n"), 0);
  // The mark must run in the same tick that finds the wait over; one tick later it would record 6.
  EXPECT_EQ(at, 5u);
}

TEST(PlayScript, ChecksWhatAnObjectDrawsShowsAndHolds) {
  GameObject* car = CreateObject("Car");
  auto* kit = car->AddComponent<VehicleController>();
  kit->wheels.resize(2);
  kit->wheels[1].radius = 0.42f;
  kit->engineForce = 9000;
  GameObject* shell = CreateObject("Shell", &car->transform());
  auto* paint = shell->AddComponent<MeshRenderer>();
  paint->SetSharedMaterial(Material::Create("Standard"));
  // The bytes give 31/255 = 0.1216, 111/255 = 0.4353 and 235/255 = 0.9216, so the hex and the
  // rounded decimal form in the cases below must both match.
  paint->sharedMaterial->SetColor("_Color", Color(0x1f / 255.f, 0x6f / 255.f, 0xeb / 255.f));
  paint->material.color = Color(1, 0, 0);  // not what is drawn while the shared one is set
  CreateObject("Plate", &car->transform())->AddComponent<Text3D>()->text = "ABC 123";
  struct Case {
    const char* line;
    int code;
  };
  // Code 1 means the value was found and differs; code 2 means the question itself cannot be
  // answered, as with "red" for a colour, an unknown field or wheels[2] when there are two wheels.
  // Text is compared whole, so "ABC" does not match "ABC 123".
  const Case cases[] = {
      {"expect-color Car/Shell \"#1f6feb\"", 0},
      {"expect-color Car/Shell \"[0.1216, 0.4353, 0.9216, 1]\"", 0},
      {"expect-color Car/Shell \"#ff0000\"", 1},
      {"expect-color Car/Shell red", 2},
      {"expect-color Car \"#ffffff\"", 2},  // draws nothing
      {"expect-text Car/Plate \"ABC 123\"", 0},
      {"expect-text Car/Plate ABC", 1},
      {"expect-field Car VehicleController engineForce 9000", 0},
      {"expect-field Car VehicleController wheels[1].radius 0.42", 0},
      {"expect-field Car VehicleController wheels[0].radius 0.35", 0},  // left at its default
      {"expect-field Car VehicleController wheels[1].name \"\"", 0},
      {"expect-field Car VehicleController wheels[2].radius 1", 2},
      {"expect-field Car VehicleController engineForce 9001", 1},
      {"expect-field Car VehicleController nothing 1", 2},
      {"expect-field Car Rigidbody mass 1", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(RunScript(c.line), c.code) << c.line;
}

TEST(PlayScript, AWaitEndsInItsVerdict) {
  // Waits N frames, then fails with the text when one is given.
  PlayScript::RegisterCommand("wait-then", [](const ScriptLine& line) {
    // Relative to the current count, so frames run by earlier cases or by an earlier wait in the
    // same script do not shorten this one.
    const uint64_t until = Time::FrameCount() + std::stoul(line.words[1]);
    // Shared by the condition, which fills it in, and the result, which is judged by it once the
    // wait is over. Left empty, it means success.
    auto verdict = std::make_shared<std::string>();
    const std::string why = line.words.size() > 2 ? line.words[2] : "";
    return CommandResult::WaitThenCheck(
        [until, verdict, why] {
          // The verdict must be written before true is returned, as that return ends the wait.
          if (Time::FrameCount() < until) return false;
          *verdict = why;
          return true;
        },
        verdict);
  });
  int marks = 0;
  PlayScript::RegisterCommand("mark", [&](const ScriptLine&) {
    ++marks;
    return CommandResult::Done();
  });
  struct Case {
    const char* text;
    int code;
    int marks;
  };
  // In the last case the first wait ends with an empty verdict and lets the script go on; the
  // second one fails, so the mark is not reached.
  const Case cases[] = {
      {"wait-then 3\nmark\n", 0, 1},
      {"wait-then 3 missed\nmark\n", 1, 0},
      {"wait-then 0 missed\nmark\n", 1, 0},  // over before the first frame
      {"wait-then 2\nwait-then 2 missed\nmark\n", 1, 0},
  };
  for (const Case& c : cases) {
    marks = 0;
    EXPECT_EQ(RunScript(c.text), c.code) << c.text;
    EXPECT_EQ(marks, c.marks) << c.text;
  }
}

TEST(Options, ParsesAndRejects) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--headless", "--scene", "Main Scene", "--frames", "10", "--fixed-dt", "0.02",
                            "--seed", "4", "--resolution", "800x600"},
                           o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Main Scene");
  EXPECT_EQ(o.frames, 10);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.seed, 4u);
  EXPECT_EQ(o.width, 800);
  // In turn: a count that is no number, a zero time step, a resolution without a height, an
  // unknown option and an option without its value.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--frames", "x"}, {"--fixed-dt", "0"}, {"--resolution", "800"}, {"--what"},
        {"--scene"}}) {
    Options other;
    EXPECT_FALSE(ParseOptions(bad, other, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(Options, RenderScaleIsClampedAndNeedsAPositiveNumber) {
  struct Case {
    const char* value;
    float scale;  // -1: refused
  };
  // Accepted values are held to 0.25..1, so 2.5 becomes 1 and 0.1 becomes 0.25. Zero, negative,
  // non-finite and partly numeric values are refused instead of clamped.
  for (const Case& c : {Case{"0.6", 0.6f}, Case{"1", 1}, Case{"2.5", 1}, Case{"0.1", 0.25f}, Case{"0.25", 0.25f},
                        Case{"0", -1}, Case{"-0.5", -1}, Case{"half", -1}, Case{"nan", -1}, Case{"inf", -1},
                        Case{"0.5x", -1}}) {
    Options o;
    // New for each case, so a message found below belongs to this value.
    std::string error;
    const bool parsed = ParseOptions({"--render-scale", c.value}, o, error);
    EXPECT_EQ(parsed, c.scale > 0) << c.value;
    // Checked for refused values too: renderScale must then read -1.
    EXPECT_FLOAT_EQ(o.renderScale, c.scale) << c.value;
    if (!parsed) {
      EXPECT_NE(error.find("--render-scale"), std::string::npos) << error;
    }
  }
  Options o;
  std::string error;
  EXPECT_FALSE(ParseOptions({"--render-scale"}, o, error));
  EXPECT_NE(UsageText().find("--render-scale S"), std::string::npos);
}

}  // namespace
}  // namespace tarvelo
