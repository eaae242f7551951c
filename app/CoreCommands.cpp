/*
 * Gives play scripts their basic commands: loading a scene, waiting, reading and writing settings,
 * and inspecting or driving objects. Each handler first checks its word count, then parses its
 * arguments, and only then touches the runtime. Bad answers a line that cannot be carried out,
 * such as a wrong word or an unknown object, while Fail answers an expectation that the game's
 * state does not meet. Commands that span frames return a condition to be tested later instead of
 * blocking, since the frame loop has to go on for time to pass. RegisterCoreCommands ties the
 * handlers to their command words.
 */
#include "app/CoreCommands.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {
namespace {

using Words = std::vector<std::string>;

// Bounds the number of arguments, both ends inclusive. Handlers index line.words right after this
// check, so min must cover each word they read without a further size test.
CommandResult NeedWords(const ScriptLine& line, size_t min, size_t max, const char* usage) {
  // The command word itself sits at words[0] and is not counted: "wait 2" has two words and n is
  // 1. The list must not be empty, or the unsigned subtraction would wrap.
  const size_t n = line.words.size() - 1;
  if (n < min || n > max) return CommandResult::Bad(std::string("usage: ") + usage);
  return CommandResult::Done();
}


// A scene that did not go live because its data was refused: a bad line, with the reasons.
CommandResult RefusedScene(const std::string& target, int wanted) {
  const Scene* active = SceneManager::ActiveScene();
  // Either sign is enough for success: the wanted position is live, or no errors were recorded.
  // Errors are thus not held against a scene that did go live.
  if ((active && active->buildIndex == wanted) || SceneManager::LastErrors().empty()) return CommandResult::Done();
  std::string why = "scene \"" + target + "\" was refused:";
  for (const std::string& e : SceneManager::LastErrors()) why += "\n  " + e;
  return CommandResult::Bad(why);
}

// Takes a build position or a name. A word that parses as a whole number is taken as a position,
// so a scene named "3" cannot be reached by that name here.
CommandResult LoadSceneCommand(const ScriptLine& line) {
  if (auto r = NeedWords(line, 1, 1, "scene NAME|POSITION"); Failed(r)) return r;
  const std::string& target = line.words[1];
  long wide = 0;
  int index = -1;
  const bool byIndex = PlayScript::ParseInt(target, wide);
  // The parse into long tells whether the word is a number, the parse into int whether it fits.
  // Without the second test a number too large for int would leave no usable index to load.
  if (byIndex && !PlayScript::ParseInt(target, index)) {
    return CommandResult::Bad("build position " + target + " is out of range");
  }
  const bool ok = byIndex ? SceneManager::LoadScene(index) : SceneManager::LoadScene(target);
  if (!ok) return CommandResult::Bad("no scene \"" + target + "\" in the scene list");
  // Loads happen at the end of the frame; the script goes on once the frame has run, unless
  // the scene was refused.
  const uint64_t frame = Time::FrameCount();
  // The name is turned into a position so that RefusedScene can compare positions; an alias then
  // matches the scene it stands for.
  const int wanted = byIndex ? index : SceneManager::BuildIndexOf(target);
  // Both functions run after this handler has returned, so they hold copies and not references
  // into the line. For a load asked for at frame 120 the wait ends once the count is 121, and
  // RefusedScene then gives the command its result.
  return CommandResult::WaitThen([frame] { return Time::FrameCount() > frame; },
                                 [target, wanted] { return RefusedScene(target, wanted); });
}

CommandResult WaitGame(const ScriptLine& line) {
  if (auto r = NeedWords(line, 1, 1, "wait SECONDS"); Failed(r)) return r;
  float s = 0;
  if (!PlayScript::ParseSeconds(line.words[1], s)) return CommandResult::Bad("wait needs seconds (0 to " + std::to_string(static_cast<int>(PlayScript::kMaxSeconds)) + ")");
  // Kept in double, so that short waits stay exact late in a long run. At 10.5 s, "wait 2" ends at
  // 12.5.
  const double until = Time::TimeSinceStart() + s;
  // The tiny slack absorbs rounding in the summed frame times; without it a clock a hair short of
  // the end would cost one more frame.
  return CommandResult::WaitUntil([until] { return Time::TimeSinceStart() + 1e-9 >= until; });
}

// As wait, but on the real clock, so it does not depend on how fast game time advances.
CommandResult WaitReal(const ScriptLine& line) {
  if (auto r = NeedWords(line, 1, 1, "wait-real SECONDS"); Failed(r)) return r;
  float s = 0;
  if (!PlayScript::ParseSeconds(line.words[1], s)) return CommandResult::Bad("wait-real needs seconds (0 to " + std::to_string(static_cast<int>(PlayScript::kMaxSeconds)) + ")");
  const double until = Time::RealTimeSinceStart() + s;
  return CommandResult::WaitUntil([until] { return Time::RealTimeSinceStart() + 1e-9 >= until; });
}

CommandResult Frames(const ScriptLine& line) {
  if (auto r = NeedWords(line, 1, 1, "frames N"); Failed(r)) return r;
  long n = 0;
  if (!PlayScript::ParseInt(line.words[1], n) || n < 0) return CommandResult::Bad("frames needs a whole number");
  // "frames 3" at frame 100 ends at frame 103. With 0 the condition already holds when first
  // tested.
  const uint64_t until = Time::FrameCount() + static_cast<uint64_t>(n);
  return CommandResult::WaitUntil([until] { return Time::FrameCount() >= until; });
}

CommandResult PrefSet(const ScriptLine& line) {
  if (auto r = NeedWords(line, 3, 3, "pref-set KEY int|float|text VALUE"); Failed(r)) return r;
  const std::string& key = line.words[1];
  const std::string& kind = line.words[2];
  const std::string& value = line.words[3];
  if (kind == "int") {
    long wide = 0;
    int v = 0;
    if (!PlayScript::ParseInt(value, wide)) return CommandResult::Bad("\"" + value + "\" is not a whole number");
    // A second, narrower parse separates a number that is too large from a word that is no number,
    // so each gets its own message and nothing is stored cut short.
    if (!PlayScript::ParseInt(value, v)) {
      return CommandResult::Bad(value + " is out of the stored whole numbers' range (-2147483648 to 2147483647)");
    }
    Prefs::SetInt(key, v);
  } else if (kind == "float") {
    float v = 0;
    if (!PlayScript::ParseFloat(value, v)) return CommandResult::Bad("\"" + value + "\" is not a number");
    Prefs::SetFloat(key, v);
  } else if (kind == "text") {
    Prefs::SetString(key, value);
  } else {
    return CommandResult::Bad("the kind must be int, float or text");
  }
  return CommandResult::Done();
}

// The stored value as text with its kind, or false when the key is absent.
bool StoredText(const std::string& key, std::string& kind, std::string& text) {
  switch (Prefs::KindOf(key)) {
    case Prefs::Kind::Int:
      kind = "int";
      text = std::to_string(Prefs::GetInt(key));
      return true;
    case Prefs::Kind::Float: {
      kind = "float";
      std::ostringstream out;
      // The stream's default of six significant digits makes this text fit for display but too
      // coarse for comparing: 1234567 reads 1.23457e+06.
      out << Prefs::GetFloat(key);
      text = out.str();
      return true;
    }
    case Prefs::Kind::Text:
      kind = "text";
      text = Prefs::GetString(key);
      return true;
    case Prefs::Kind::None:
      break;
  }
  return false;
}

CommandResult PrintPrefs(const ScriptLine& line) {
  if (auto r = NeedWords(line, 0, 0, "print-prefs"); Failed(r)) return r;
  for (const std::string& key : Prefs::Keys()) {
    std::string kind;
    std::string text;
    if (StoredText(key, kind, text)) std::cout << "pref " << key << " " << kind << " " << text << "\n";
  }
  std::cout.flush();
  return CommandResult::Done();
}

// Whole numbers and texts must match as written, so a stored 7 does not equal "07". Floats are
// compared as numbers.
CommandResult ExpectPref(const ScriptLine& line) {
  if (auto r = NeedWords(line, 2, 2, "expect-pref KEY VALUE"); Failed(r)) return r;
  const std::string& key = line.words[1];
  const std::string& want = line.words[2];
  std::string kind;
  std::string have;
  if (!StoredText(key, kind, have)) return CommandResult::Fail("\"" + key + "\" is not stored (expected " + want + ")");
  bool same = have == want;
  if (kind == "float") {
    float w = 0;
    // The tolerance is 0.0001 up to a size of 1 and grows with the expected value beyond that: 0.5
    // allows 0.0001, 2000 allows 0.2. An expected word that is no number leaves same false and
    // ends as a Fail.
    same = PlayScript::ParseFloat(want, w) && std::fabs(Prefs::GetFloat(key) - w) <= 1e-4f * std::max(1.0f, std::fabs(w));
  }
  if (!same) return CommandResult::Fail("\"" + key + "\" is " + have + " (" + kind + "), expected " + want);
  return CommandResult::Done();
}

// For values the game draws at random: a whole or decimal number within MIN..MAX inclusive.
CommandResult ExpectPrefBetween(const ScriptLine& line) {
  if (auto r = NeedWords(line, 3, 3, "expect-pref-between KEY MIN MAX"); Failed(r)) return r;
  const std::string& key = line.words[1];
  float low = 0, high = 0;
  if (!PlayScript::ParseFloat(line.words[2], low) || !PlayScript::ParseFloat(line.words[3], high)) {
    return CommandResult::Bad("expect-pref-between needs two numbers");
  }
  const std::string range = line.words[2] + " to " + line.words[3];
  float value = 0;
  // A missing key or a stored text is a Fail and not a Bad, because the line is well formed and
  // only the stored state is wrong.
  switch (Prefs::KindOf(key)) {
    case Prefs::Kind::Int:
      value = static_cast<float>(Prefs::GetInt(key));
      break;
    case Prefs::Kind::Float:
      value = Prefs::GetFloat(key);
      break;
    case Prefs::Kind::Text:
      return CommandResult::Fail("\"" + key + "\" holds a text, expected a number from " + range);
    case Prefs::Kind::None:
      return CommandResult::Fail("\"" + key + "\" is not stored (expected " + range + ")");
  }
  // Both ends pass: with 1 to 3, the values 1 and 3 are accepted. A MIN above MAX accepts no
  // value.
  if (value < low || value > high) {
    std::string kind, have;
    StoredText(key, kind, have);
    return CommandResult::Fail("\"" + key + "\" is " + have + ", expected " + range);
  }
  return CommandResult::Done();
}

// Names are compared first, then build positions. Exists guards the second step, so an unknown
// name is not matched on whatever position BuildIndexOf gives it.
CommandResult ExpectScene(const ScriptLine& line) {
  if (auto r = NeedWords(line, 1, 1, "expect-scene NAME"); Failed(r)) return r;
  const std::string active = SceneManager::ActiveScene()->name;
  const std::string& want = line.words[1];
  // An alias names the same scene.
  const bool same = active == want || (SceneManager::Exists(want) && SceneManager::BuildIndexOf(want) ==
                                                                         SceneManager::ActiveScene()->buildIndex);
  if (!same) return CommandResult::Fail("the active scene is \"" + active + "\", expected \"" + want + "\"");
  return CommandResult::Done();
}

// A path that finds no object is Bad even when false is expected, so a mistyped path cannot pass
// as an inactive object.
CommandResult ExpectActive(const ScriptLine& line) {
  if (auto r = NeedWords(line, 2, 2, "expect-active PATH true|false"); Failed(r)) return r;
  bool want = false;
  if (!PlayScript::ParseBool(line.words[2], want)) return CommandResult::Bad("expect-active needs true or false");
  GameObject* o = PlayScript::FindPath(line.words[1]);
  if (!o) return CommandResult::Bad("no object \"" + line.words[1] + "\"");
  if (o->activeInHierarchy() != want) {
    return CommandResult::Fail("\"" + line.words[1] + "\" is " + (o->activeInHierarchy() ? "active" : "inactive"));
  }
  return CommandResult::Done();
}

CommandResult Call(const ScriptLine& line) {
  if (auto r = NeedWords(line, 3, 4, "call PATH COMPONENT OPERATION [ARG]"); Failed(r)) return r;
  GameObject* o = PlayScript::FindPath(line.words[1]);
  if (!o) return CommandResult::Bad("no object \"" + line.words[1] + "\"");
  std::string error;
  // A left-out argument is passed on as an empty text, the same as an argument written empty.
  const std::string arg = line.words.size() > 4 ? line.words[4] : std::string();
  if (!InvokeOperationFromText(*o, line.words[2], line.words[3], arg, &error)) return CommandResult::Bad(error);
  return CommandResult::Done();
}

CommandResult Print(const ScriptLine& line) {
  if (auto r = NeedWords(line, 1, 1, "print PATH"); Failed(r)) return r;
  GameObject* o = PlayScript::FindPath(line.words[1]);
  if (!o) return CommandResult::Bad("no object \"" + line.words[1] + "\"");
  std::cout << "object " << o->Path() << " active " << (o->activeInHierarchy() ? "true" : "false") << " self "
            << (o->activeSelf() ? "true" : "false") << " tag " << o->tag << " layer " << o->layer << "\n"
            << "  position " << FormatVec3(o->transform().Position()) << " rotation " << FormatVec3(o->transform().EulerAngles())
            << "\n";
  for (auto& c : o->Components()) {
    std::cout << "  component " << c->TypeName() << (c->enabled() ? "" : " (disabled)") << "\n";
  }
  // Pushes the lines out at once, so a program reading the output sees them while the run is still
  // going.
  std::cout.flush();
  return CommandResult::Done();
}

}  // namespace

// These commands are registered by this explicit call, not by static registrar objects, so it has
// to run before a script uses one of them.
void RegisterCoreCommands() {
  PlayScript::RegisterCommand("scene", LoadSceneCommand);
  PlayScript::RegisterCommand("wait", WaitGame);
  PlayScript::RegisterCommand("wait-real", WaitReal);
  PlayScript::RegisterCommand("frames", Frames);
  PlayScript::RegisterCommand("pref-set", PrefSet);
  PlayScript::RegisterCommand("print-prefs", PrintPrefs);
  PlayScript::RegisterCommand("expect-pref", ExpectPref);
  PlayScript::RegisterCommand("expect-pref-between", ExpectPrefBetween);
  PlayScript::RegisterCommand("expect-scene", ExpectScene);
  PlayScript::RegisterCommand("expect-active", ExpectActive);
  PlayScript::RegisterCommand("call", Call);
  PlayScript::RegisterCommand("print", Print);
}

}  // namespace tarvelo
