// Play-script commands that work the input devices: key, hold, pad, axis, tilt. They feed the same
// input state the window's event loop feeds (InputFeed, Input), so the game reads them exactly
// as it reads a player.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <SDL.h>

#include "app/PlayScript.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"

namespace tarvelo {
namespace {

bool IsOff(const std::string& word) { return word == "off" || word == "clear"; }

// A key a keyboard has: the names SDL gives its keys (as the window feeds them), in the
// input layer's spelling.
bool KnownKey(const std::string& word) {
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> all;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
      if (name && *name) all.insert(Input::KeyName(name));
    }
    return all;
  }();
  const std::string key = Input::KeyName(word);
  return !key.empty() && names.contains(key);
}

CommandResult Key(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "key NAME down|up"); Failed(r)) return r;
  const std::string& state = line.words[2];
  if (state != "down" && state != "up") return CommandResult::Bad("key needs down or up");
  if (!KnownKey(line.words[1])) return CommandResult::Bad("\"" + line.words[1] + "\" is not a key name");
  InputFeed::Key(line.words[1], state == "down");
  return CommandResult::Done();
}

// Down now, up once S seconds of game time have passed; the script waits meanwhile.
CommandResult Hold(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "hold KEY S"); Failed(r)) return r;
  const std::string key = line.words[1];
  float seconds = 0;
  if (!PlayScript::ParseSeconds(line.words[2], seconds)) return CommandResult::Bad("hold needs seconds (0 to " + std::to_string(static_cast<int>(PlayScript::kMaxSeconds)) + ")");
  if (!KnownKey(key)) return CommandResult::Bad("\"" + key + "\" is not a key name");
  InputFeed::Key(key, true);
  const double until = Time::TimeSinceStart() + seconds;
  const uint64_t pressedAt = Time::FrameCount();
  return CommandResult::WaitUntil([key, until, pressedAt] {
    // At least one frame sees the key held, however short the hold.
    if (Time::FrameCount() == pressedAt || Time::TimeSinceStart() + 1e-9 < until) return false;
    InputFeed::Key(key, false);
    return true;
  });
}

// A gamepad button as SDL names it; the d-pad and A also work the menus' focus.
CommandResult Pad(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "pad BUTTON down|up"); Failed(r)) return r;
  const std::string& state = line.words[2];
  if (state != "down" && state != "up") return CommandResult::Bad("pad needs down or up");
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(line.words[1].c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) {
    return CommandResult::Bad("\"" + line.words[1] + "\" is not a gamepad button (a, b, x, y, start, back, dpup, ...)");
  }
  InputFeed::GamepadButton(SDL_GameControllerGetStringForButton(button), state == "down");
  return CommandResult::Done();
}

CommandResult Axis(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "axis NAME VALUE|off"); Failed(r)) return r;
  const std::string& name = line.words[1];
  if (!Input::IsAxis(name)) {
    return CommandResult::Bad("\"" + name + "\" is not an axis (Horizontal, Vertical, Mouse X, Mouse Y or a virtual-input one)");
  }
  if (IsOff(line.words[2])) {
    Input::ClearAxisOverride(name);
    return CommandResult::Done();
  }
  float value = 0;
  if (!PlayScript::ParseFloat(line.words[2], value)) return CommandResult::Bad("axis needs a number or off");
  Input::SetAxisOverride(name, value);
  return CommandResult::Done();
}

// The device tilt in g, each part -1..1 (x: right side down, y: top down), read before the
// neutral zone as an accelerometer reading would be.
CommandResult Tilt(const ScriptLine& line) {
  if (line.words.size() == 2 && IsOff(line.words[1])) {
    Input::ClearTiltOverride();
    return CommandResult::Done();
  }
  if (auto r = Usage(line, 2, "tilt X Y | tilt off"); Failed(r)) return r;
  float x = 0, y = 0;
  if (!PlayScript::ParseFloat(line.words[1], x) || !PlayScript::ParseFloat(line.words[2], y) || std::fabs(x) > 1 ||
      std::fabs(y) > 1) {
    return CommandResult::Bad("tilt needs two numbers from -1 to 1");
  }
  Input::SetTiltOverride({x, y});
  return CommandResult::Done();
}

const CommandRegistrar kKey("key", Key);
const CommandRegistrar kHold("hold", Hold);
const CommandRegistrar kPad("pad", Pad);
const CommandRegistrar kAxis("axis", Axis);
const CommandRegistrar kTilt("tilt", Tilt);

}  // namespace
}  // namespace tarvelo
