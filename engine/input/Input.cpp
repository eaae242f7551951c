/*
 * Keeps the state of keys, mouse, touches, gamepad and tilt in one shared InputState, which the
 * feeding calls change and the reading calls query. Key and mouse button feeds mark an edge only
 * when the state really changes; EndFrame then clears the edges, drops finished touches and moves
 * the smoothed axes one step. A frame's feeding therefore has to come before its reads, and
 * EndFrame after them. Key and button names pass through KeyName on both sides, so every accepted
 * spelling meets the same entry.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Bindings.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {
namespace {

constexpr float kMouseAxisPerPixel = 0.1f;

struct InputState {
  // The held set lasts until a release, while down and up last until EndFrame. The transparent
  // comparator lets the maps and sets be searched by string_view without building a string.
  std::set<std::string, std::less<>> held, down, up;
  std::set<std::string, std::less<>> gamepadButtons;
  bool mouse[3] = {false, false, false};
  bool mouseDown[3] = {false, false, false};
  bool mouseUp[3] = {false, false, false};
  glm::vec2 mousePosition{0, 0};
  glm::vec2 mouseMotion{0, 0};
  float mouseScroll = 0;
  std::vector<Touch> touches;
  // Empty until a sensor reading arrives, which is how HasAccelerometer tells a device without
  // one.
  std::optional<glm::vec3> acceleration;
  std::optional<glm::vec2> tiltOverride;
  glm::vec2 keyTilt{0, 0};
  float neutralZone = 0.1f;
  GamepadState gamepad;
  std::map<std::string, float, std::less<>> smoothed, virtualAxes, overrides;
};

// Closes each frame of input.
class InputSystem : public System {
 public:
  void EndOfFrame() override { Input::EndFrame(Time::UnscaledDeltaTime()); }
};

// Set back with the runtime like every other single instance.
InputState& Inputs() {
  // Asking for the system on every access makes sure it exists as soon as input is used, so that
  // EndOfFrame runs and the edges get cleared.
  SystemInstance<InputSystem>();
  return ResettingStatic<InputState>();
}

// Rescales what lies beyond the dead zone so the value starts from 0 at its edge instead of
// jumping: 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and -0.595 gives -0.5.
float StickPart(float v) {
  const float a = std::fabs(v);
  if (a < Input::kStickDeadZone) return 0;
  return std::copysign(std::min(1.0f, (a - Input::kStickDeadZone) / (1 - Input::kStickDeadZone)), v);
}

// The stick's steering after the player's sensitivity ("SteeringSensitivity", 0.25..4, default
// 1): a curve, so full lock stays at full stick whatever the setting; above 1 the first part of
// the stick steers more, below 1 less.
float Sensitive(float steer) {
  // Without open preferences the stick passes through unchanged. Otherwise the exponent is 1 /
  // sensitivity: at 2, a stick at 0.25 steers 0.5; at 0.5, a stick at 0.5 steers 0.25. The power
  // is taken of the size alone, since a negative base with a fractional exponent has no real
  // result.
  if (steer == 0 || !Prefs::IsOpen()) return steer;
  const float sensitivity = std::clamp(Prefs::GetFloat(Input::kSteeringSensitivityKey, 1.0f), 0.25f, 4.0f);
  return std::copysign(std::pow(std::fabs(steer), 1.0f / sensitivity), steer);
}

// The bound keys (and d-pad) of two opposite actions as one axis.
float KeyPair(BoundAction negative, BoundAction positive) {
  // Holding both directions cancels out to 0.
  return (Bindings::Held(positive) ? 1.0f : 0.0f) - (Bindings::Held(negative) ? 1.0f : 0.0f);
}

float KeysHorizontal() { return KeyPair(BoundAction::Left, BoundAction::Right); }
float KeysVertical() { return KeyPair(BoundAction::Back, BoundAction::Forward); }

// The device value of an axis, keys not smoothed.
float DeviceAxis(std::string_view name, bool smoothKeys) {
  auto& s = Inputs();
  if (name == "Mouse X") return s.mouseMotion.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return s.mouseMotion.y * kMouseAxisPerPixel;
  float keys = 0, stick = 0;
  if (name == "Horizontal") {
    keys = KeysHorizontal();
    stick = Sensitive(StickPart(s.gamepad.leftStick.x));
  } else if (name == "Vertical") {
    keys = KeysVertical();
    stick = StickPart(s.gamepad.leftStick.y);
  } else {
    return 0;
  }
  // The smoothed value moves only in EndFrame, so a key pressed this frame shows up in GetAxis
  // from the next frame on, while GetAxisRaw jumps to 1 at once. The stick is not smoothed in
  // either case.
  if (smoothKeys) {
    auto it = s.smoothed.find(name);
    keys = it == s.smoothed.end() ? 0 : it->second;
  }
  // The stronger of keys and stick.
  return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

float Toward(float from, float to, float step) {
  if (from < to) return std::min(to, from + step);
  return std::max(to, from - step);
}

// Same rescaling as the stick's, with an adjustable zone: at 0.1 a reading of 0.55 gives 0.45 /
// 0.9 = 0.5. The zone must stay below 1 or the division fails; SetTiltNeutralZone caps it at 0.95.
float NeutralZone(float v, float zone) {
  const float a = std::fabs(v);
  if (a <= zone) return 0;
  return std::copysign(std::min(1.0f, (a - zone) / (1 - zone)), v);
}

// Keeps the index inside the three-element arrays; a number outside 0..2 counts as the nearest
// button.
int Button(int b) { return std::clamp(b, 0, 2); }

}  // namespace

// Drops blanks and underscores, lowers the case, then looks up aliases: "Left Arrow" becomes
// "leftarrow" and then "left". A name without an alias comes back in its reduced form, known key
// or not.
std::string Input::KeyName(std::string_view spelling) {
  std::string k;
  for (char c : spelling) {
    // The cast matters because tolower is undefined for the negative values a plain char may hold.
    if (c != ' ' && c != '_') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::map<std::string, std::string, std::less<>> aliases = {
      {"leftarrow", "left"},   {"rightarrow", "right"}, {"uparrow", "up"},         {"downarrow", "down"},
      {"esc", "escape"},       {"enter", "return"},     {"lshift", "leftshift"},   {"rshift", "rightshift"},
      {"lctrl", "leftctrl"},   {"rctrl", "rightctrl"},  {"leftcontrol", "leftctrl"}, {"rightcontrol", "rightctrl"},
      {"lalt", "leftalt"},     {"ralt", "rightalt"},    {"spacebar", "space"},     {"keypadenter", "return"},
  };
  if (auto it = aliases.find(k); it != aliases.end()) return it->second;
  return k;
}

bool Input::GetKey(std::string_view name) { return Inputs().held.contains(KeyName(name)); }
bool Input::GetKeyDown(std::string_view name) { return Inputs().down.contains(KeyName(name)); }
bool Input::GetKeyUp(std::string_view name) { return Inputs().up.contains(KeyName(name)); }
bool Input::AnyKey() { return !Inputs().held.empty(); }

std::vector<std::string> Input::KeysDownThisFrame() { return {Inputs().down.begin(), Inputs().down.end()}; }
std::vector<std::string> Input::GamepadButtonsHeld() {
  return {Inputs().gamepadButtons.begin(), Inputs().gamepadButtons.end()};
}

float Input::GetAxis(std::string_view name) {
  auto& s = Inputs();
  // The first source that has the name wins outright; an override or virtual axis of 0 still
  // silences the devices. Their values are returned as set, without clamping.
  if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
  if (auto it = s.virtualAxes.find(name); it != s.virtualAxes.end()) return it->second;
  return DeviceAxis(name, true);
}

float Input::GetAxisRaw(std::string_view name) {
  auto& s = Inputs();
  if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
  if (auto it = s.virtualAxes.find(name); it != s.virtualAxes.end()) return it->second;
  return DeviceAxis(name, false);
}

glm::vec2 Input::MousePosition() { return Inputs().mousePosition; }
bool Input::GetMouseButton(int button) { return Inputs().mouse[Button(button)]; }
bool Input::GetMouseButtonDown(int button) { return Inputs().mouseDown[Button(button)]; }
bool Input::GetMouseButtonUp(int button) { return Inputs().mouseUp[Button(button)]; }

const std::vector<Touch>& Input::Touches() { return Inputs().touches; }
int Input::TouchCount() { return static_cast<int>(Inputs().touches.size()); }

glm::vec2 Input::Tilt() {
  auto& s = Inputs();
  // Later sources replace earlier ones: the tilt ramped from the keys, then the sensor, then the
  // override. The neutral zone applies to whichever is left.
  glm::vec2 raw = s.keyTilt;
  if (s.tiltOverride) raw = *s.tiltOverride;
  else if (s.acceleration) raw = {s.acceleration->x, s.acceleration->y};
  return {NeutralZone(raw.x, s.neutralZone), NeutralZone(raw.y, s.neutralZone)};
}

float Input::TiltNeutralZone() { return Inputs().neutralZone; }
void Input::SetTiltNeutralZone(float zone) { Inputs().neutralZone = std::clamp(zone, 0.0f, 0.95f); }
bool Input::HasAccelerometer() { return Inputs().acceleration.has_value(); }

const GamepadState& Input::Gamepad() { return Inputs().gamepad; }

// Rescaled like the stick but for one direction only: 0.525 gives 0.475 / 0.95 = 0.5.
float Input::TriggerPart(float pressed) {
  if (pressed < kTriggerDeadZone) return 0;
  return std::min(1.0f, (pressed - kTriggerDeadZone) / (1 - kTriggerDeadZone));
}
bool Input::GetGamepadButton(std::string_view name) { return Inputs().gamepadButtons.contains(KeyName(name)); }

void Input::SetKey(std::string_view name, bool isDown) {
  auto& s = Inputs();
  const std::string k = KeyName(name);
  if (k.empty()) return;
  const bool was = s.held.contains(k);
  // Only a real change makes an edge, so a repeated down from a key held does not count as a new
  // press. A press and release within one frame leave both edges set, so a quick tap is still seen
  // by GetKeyDown although GetKey is already false.
  if (isDown && !was) {
    s.held.insert(k);
    s.down.insert(k);
  } else if (!isDown && was) {
    s.held.erase(k);
    s.up.insert(k);
  }
}

void Input::SetMouseButton(int button, bool isDown) {
  auto& s = Inputs();
  const int b = Button(button);
  if (s.mouse[b] == isDown) return;
  s.mouse[b] = isDown;
  (isDown ? s.mouseDown : s.mouseUp)[b] = true;
}

void Input::SetMousePosition(glm::vec2 position) { Inputs().mousePosition = position; }
void Input::AddMouseMotion(glm::vec2 delta) { Inputs().mouseMotion += delta; }
void Input::AddMouseScroll(float notches) { Inputs().mouseScroll += notches; }
float Input::MouseScroll() { return Inputs().mouseScroll; }

void Input::TouchDown(int fingerId, glm::vec2 position) {
  auto& s = Inputs();
  // An id has at most one touch: a finger that returns in the frame it lifted replaces its ended
  // entry.
  std::erase_if(s.touches, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  s.touches.push_back({fingerId, position, {0, 0}, TouchPhase::Began});
}

void Input::TouchMove(int fingerId, glm::vec2 position) {
  for (Touch& t : Inputs().touches) {
    if (t.fingerId != fingerId || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    // Adds up, since several moves may arrive in one frame; EndFrame sets the sum back to 0.
    t.deltaPosition += position - t.position;
    t.position = position;
    // A touch that lands and moves in one frame stays Began, so readers do not miss its start.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
  }
}

// The entry stays in the list as Ended until EndFrame, which gives readers one frame to see the
// lift.
void Input::TouchUp(int fingerId, glm::vec2 position) {
  for (Touch& t : Inputs().touches) {
    if (t.fingerId != fingerId) continue;
    t.deltaPosition += position - t.position;
    t.position = position;
    t.phase = TouchPhase::Ended;
  }
}

void Input::CancelTouches() {
  for (Touch& t : Inputs().touches) t.phase = TouchPhase::Canceled;
}

void Input::SetAcceleration(const glm::vec3& g) { Inputs().acceleration = g; }
void Input::ClearAccelerometer() { Inputs().acceleration.reset(); }
void Input::SetTiltOverride(glm::vec2 tilt) { Inputs().tiltOverride = tilt; }
void Input::ClearTiltOverride() { Inputs().tiltOverride.reset(); }

void Input::SetGamepad(const GamepadState& state) {
  auto& s = Inputs();
  s.gamepad = state;
  // Feeding a state counts as being connected, whatever the caller's flag says.
  s.gamepad.connected = true;
}

void Input::SetGamepadButton(std::string_view name, bool isDown) {
  const std::string k = KeyName(name);
  if (isDown) Inputs().gamepadButtons.insert(k);
  else Inputs().gamepadButtons.erase(k);
}

void Input::DisconnectGamepad() {
  Inputs().gamepad = GamepadState{};
  Inputs().gamepadButtons.clear();
}

namespace {
std::set<std::string, std::less<>>& DeclaredAxes() {
  // An ordinary static outside InputState, so declared names remain when the input state is reset.
  static std::set<std::string, std::less<>> names = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
  return names;
}
}  // namespace

void Input::DeclareAxis(std::string_view name) { DeclaredAxes().emplace(name); }
bool Input::IsAxis(std::string_view name) { return DeclaredAxes().contains(name); }

void Input::SetVirtualAxis(std::string_view name, float value) {
  // Feeding an axis declares it too, and ClearVirtualAxis removes only the value: IsAxis stays
  // true afterwards.
  DeclareAxis(name);
  Inputs().virtualAxes[std::string(name)] = value;
}
void Input::ClearVirtualAxis(std::string_view name) {
  if (auto it = Inputs().virtualAxes.find(name); it != Inputs().virtualAxes.end()) Inputs().virtualAxes.erase(it);
}
bool Input::HasVirtualAxis(std::string_view name) { return Inputs().virtualAxes.find(name) != Inputs().virtualAxes.end(); }
void Input::SetAxisOverride(std::string_view name, float value) { Inputs().overrides[std::string(name)] = value; }
void Input::ClearAxisOverride(std::string_view name) {
  if (auto it = Inputs().overrides.find(name); it != Inputs().overrides.end()) Inputs().overrides.erase(it);
}

void Input::ReleaseAll() {
  auto& s = Inputs();
  // Walks a copy because SetKey erases from the held set during the loop. Going through SetKey
  // also gives each key its up edge.
  for (const std::string& k : std::set<std::string, std::less<>>(s.held)) SetKey(k, false);
  for (int b = 0; b < 3; ++b) SetMouseButton(b, false);
  s.gamepadButtons.clear();
  CancelTouches();
}

void Input::EndFrame(float dt) {
  auto& s = Inputs();
  s.down.clear();
  s.up.clear();
  for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
  s.mouseMotion = {0, 0};
  s.mouseScroll = 0;
  // Finished touches go first, as the loop below would otherwise turn them back into Stationary
  // ones.
  std::erase_if(s.touches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // Keys ramp the smoothed axes and the tilt of a device without a sensor.
  const float step = kAxisSpeed * std::max(dt, 0.0f);
  // With a speed of 3 per second, a frame of 0.02 s steps 0.06, so a key takes a third of a second
  // from 0 to full and twice that from one side to the other. A name not yet in the map starts at
  // 0.
  s.smoothed["Horizontal"] = Toward(s.smoothed["Horizontal"], KeysHorizontal(), step);
  s.smoothed["Vertical"] = Toward(s.smoothed["Vertical"], KeysVertical(), step);
  s.keyTilt = {Toward(s.keyTilt.x, KeysHorizontal(), step), Toward(s.keyTilt.y, KeysVertical(), step)};
}

}  // namespace tarvelo
