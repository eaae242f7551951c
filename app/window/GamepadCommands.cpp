// Play-script commands that plug SDL virtual game controllers in and out of the window's run
// and work their sticks, triggers and buttons. The game meets them as it meets a real pad:
// through SDL's device events and the window's input capture, hot-plug included.
#include <SDL.h>

#include <map>
#include <string>

#include "app/PlayScript.h"
#include "app/window/GameWindow.h"

namespace tarvelo {
namespace {

// The pad keeps SDL's instance id, which stays the same while the device is attached. A device
// index does not, as it can shift when another controller comes or goes.
struct VirtualPad {
  SDL_JoystickID id = -1;
  SDL_Joystick* joystick = nullptr;  // our own handle, to set its values
};

// Plugged-in pads by their script name, shared by the four commands. Map entries stay put when
// others are added or removed, so a pointer from Find holds until that pad itself is erased.
std::map<std::string, VirtualPad>& Pads() {
  static std::map<std::string, VirtualPad> pads;
  return pads;
}

// Turns an instance id into the present device index, or -1 when the device is no longer listed.
// Look it up just before use and don't store it.
int DeviceIndexOf(SDL_JoystickID id) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  }
  return -1;
}

CommandResult NeedWindow(const char* what) {
  return CommandResult::Bad(std::string(what) + " needs a window (this run is headless)");
}

// Writes error only when the name is unknown, so callers start it at Done and return it when they
// get null.
VirtualPad* Find(const std::string& name, CommandResult& error) {
  auto it = Pads().find(name);
  if (it == Pads().end()) {
    error = CommandResult::Bad("no gamepad \"" + name + "\" is plugged in (gamepad-plug it first)");
    return nullptr;
  }
  return &it->second;
}

// The checks come before any SDL call, so a repeated name is refused while the first pad keeps
// working.
CommandResult Plug(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "gamepad-plug NAME"); Failed(r)) return r;
  if (!GameWindow::Current()) return NeedWindow("gamepad-plug");
  const std::string& name = line.words[1];
  if (Pads().contains(name)) return CommandResult::Bad("gamepad \"" + name + "\" is already plugged in");
  SDL_VirtualJoystickDesc desc{};
  // SDL refuses a description whose version does not match. The braces above zero the fields that
  // are not set here.
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With one axis and one button for each controller enum value, Button and Axis can pass those
  // enum values straight on as joystick numbers.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name.c_str();
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return CommandResult::Bad(std::string("cannot plug in a virtual gamepad: ") + SDL_GetError());
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) return CommandResult::Bad(std::string("cannot open the virtual gamepad: ") + SDL_GetError());
  Pads()[name] = {SDL_JoystickInstanceID(joystick), joystick};
  return CommandResult::Done();
}

CommandResult Unplug(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "gamepad-unplug NAME"); Failed(r)) return r;
  if (!GameWindow::Current()) return NeedWindow("gamepad-unplug");
  CommandResult error = CommandResult::Done();
  VirtualPad* pad = Find(line.words[1], error);
  if (!pad) return error;
  // Copied out because erasing the entry below leaves pad dangling, while the id is still needed
  // to find the device.
  const SDL_JoystickID id = pad->id;
  SDL_JoystickClose(pad->joystick);
  Pads().erase(line.words[1]);
  const int index = DeviceIndexOf(id);
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  return CommandResult::Done();
}

// Arguments are checked before the pad is looked up, so a bad state or button name is reported
// even if no such pad is plugged in.
CommandResult Button(const ScriptLine& line) {
  if (auto r = Usage(line, 3, "gamepad-button NAME BUTTON down|up"); Failed(r)) return r;
  if (!GameWindow::Current()) return NeedWindow("gamepad-button");
  const std::string& state = line.words[3];
  if (state != "down" && state != "up") return CommandResult::Bad("gamepad-button needs down or up");
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(line.words[2].c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) {
    return CommandResult::Bad("\"" + line.words[2] + "\" is not a gamepad button (a, b, x, y, start, dpup, ...)");
  }
  CommandResult error = CommandResult::Done();
  VirtualPad* pad = Find(line.words[1], error);
  if (!pad) return error;
  // Sets a lasting state: a button put down stays down until a later command releases it.
  SDL_JoystickSetVirtualButton(pad->joystick, button, state == "down" ? SDL_PRESSED : SDL_RELEASED);
  return CommandResult::Done();
}

CommandResult Axis(const ScriptLine& line) {
  if (auto r = Usage(line, 3, "gamepad-axis NAME AXIS VALUE"); Failed(r)) return r;
  if (!GameWindow::Current()) return NeedWindow("gamepad-axis");
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(line.words[2].c_str());
  if (axis == SDL_CONTROLLER_AXIS_INVALID) {
    return CommandResult::Bad("\"" + line.words[2] + "\" is not a gamepad axis (leftx, lefty, rightx, righty, "
                              "lefttrigger, righttrigger)");
  }
  float value = 0;
  const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // Triggers take 0..1 and sticks -1..1, so -0.5 is fine for leftx but refused for lefttrigger.
  if (!PlayScript::ParseFloat(line.words[3], value) || value < (trigger ? 0 : -1) || value > 1) {
    return CommandResult::Bad(std::string("gamepad-axis needs a value in ") + (trigger ? "0..1" : "-1..1"));
  }
  CommandResult error = CommandResult::Done();
  VirtualPad* pad = Find(line.words[1], error);
  if (!pad) return error;
  // A trigger's raw axis runs over the whole range; the controller reads its upper half as 0..1.
  const float raw = trigger ? value * 2 - 1 : value;
  // A trigger at 0 gives raw -1 and -32767, at 0.5 gives 0, and at 1 gives 32767. A stick at -0.5
  // gives -16383, as the cast drops the fraction.
  SDL_JoystickSetVirtualAxis(pad->joystick, axis, static_cast<Sint16>(raw * 32767.0f));
  return CommandResult::Done();
}

// These objects are built at program start and pass each handler on with its command word. A new
// command needs its own line here.
const CommandRegistrar kPlug("gamepad-plug", Plug);
const CommandRegistrar kUnplug("gamepad-unplug", Unplug);
const CommandRegistrar kButton("gamepad-button", Button);
const CommandRegistrar kAxis("gamepad-axis", Axis);

}  // namespace
}  // namespace tarvelo
