#pragma once
// What the player does with keys, mouse, touches, gamepad and device tilt, as the game reads it
// each frame. The window's input layer (or a play script) feeds it; everything here runs
// headless. Edges (key down/up this frame, touch phases, mouse motion) last one frame: they
// are cleared at the end of the frame that saw them.
//
// Keys are named in lower case without blanks ("a", "space", "left", "leftshift", "return",
// "escape", "f1"); other spellings ("LeftArrow", "Left Shift", "Esc", "Enter") are accepted.
// Named axes:
//   "Horizontal"  a/d, left/right (the bound keys), gamepad left stick x through the
//                 player's steering sensitivity
//   "Vertical"    s/w, down/up (the bound keys), gamepad left stick y
//   "Mouse X", "Mouse Y"  mouse motion this frame (0.1 per pixel)
// A virtual-input layer can feed any named axis; a play script can hold one at a value.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tarvelo {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0, 0};       // screen pixels from the bottom-left
  glm::vec2 deltaPosition{0, 0};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

struct GamepadState {
  bool connected = false;
  std::string name;
  glm::vec2 leftStick{0, 0};   // -1..1, +y up
  glm::vec2 rightStick{0, 0};
  float leftTrigger = 0;       // 0..1
  float rightTrigger = 0;
};

class Input {
 public:
  // The touch id the mouse's left button uses.
  static constexpr int kMouseTouchId = -1;

  // ---- Reading ----
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool AnyKey();
  // The keys that went down this frame, and the gamepad buttons held now (the controls page
  // waits on these for the key or button to bind).
  static std::vector<std::string> KeysDownThisFrame();
  static std::vector<std::string> GamepadButtonsHeld();

  // Smoothed as by a hand on a key: moves toward the target by `kAxisSpeed` per second.
  static float GetAxis(std::string_view name);
  // Without smoothing.
  static float GetAxisRaw(std::string_view name);

  static glm::vec2 MousePosition();  // pixels from the bottom-left
  // The mouse wheel's turn this frame, in notches (positive away from the player).
  static float MouseScroll();
  static bool GetMouseButton(int button);      // 0 left, 1 right, 2 middle
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static const std::vector<Touch>& Touches();
  static int TouchCount();

  // Device tilt after the neutral zone, each part in -1..1 (x: right side down, y: top down).
  static glm::vec2 Tilt();
  // Readings smaller than this (in g) count as level; the rest is rescaled to reach 1 at 1 g.
  static float TiltNeutralZone();
  static void SetTiltNeutralZone(float zone);
  static bool HasAccelerometer();

  static const GamepadState& Gamepad();
  static bool GetGamepadButton(std::string_view name);  // "a", "b", "x", "y", "start", "back", ...
  // Stick readings below this count as 0.
  static constexpr float kStickDeadZone = 0.19f;
  // Trigger readings below this count as 0 (a worn trigger rests a little pressed).
  static constexpr float kTriggerDeadZone = 0.05f;
  static float TriggerPart(float pressed);
  // The stored steering sensitivity of the stick (see "Horizontal" above).
  static constexpr const char* kSteeringSensitivityKey = "SteeringSensitivity";
  static constexpr float kAxisSpeed = 3;

  // ---- Feeding (input layer, virtual-input layer, play scripts) ----
  static void SetKey(std::string_view name, bool down);
  static void SetMouseButton(int button, bool down);
  static void SetMousePosition(glm::vec2 position);
  static void AddMouseMotion(glm::vec2 delta);
  static void AddMouseScroll(float notches);
  static void TouchDown(int fingerId, glm::vec2 position);
  static void TouchMove(int fingerId, glm::vec2 position);
  static void TouchUp(int fingerId, glm::vec2 position);
  static void CancelTouches();
  // Acceleration in g (device x right, y up), or none when the device has no sensor.
  static void SetAcceleration(const glm::vec3& g);
  static void ClearAccelerometer();
  // A tilt reading that replaces every device (before the neutral zone); cleared by ClearTiltOverride.
  static void SetTiltOverride(glm::vec2 tilt);
  static void ClearTiltOverride();
  static void SetGamepad(const GamepadState& state);
  static void SetGamepadButton(std::string_view name, bool down);
  static void DisconnectGamepad();
  // A named axis fed by a virtual-input layer: used while set, instead of the devices.
  static void SetVirtualAxis(std::string_view name, float value);
  // The axes there are: the devices' ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), those a
  // virtual-input layer declared (once, at start, so scripts may name them before they are
  // fed) and any it has fed. A name that is none of them reads 0 for ever: a script naming one
  // is refused.
  static void DeclareAxis(std::string_view name);
  static bool IsAxis(std::string_view name);
  static void ClearVirtualAxis(std::string_view name);
  static bool HasVirtualAxis(std::string_view name);
  // A named axis held at a value (play scripts); wins over everything until cleared.
  static void SetAxisOverride(std::string_view name, float value);
  static void ClearAxisOverride(std::string_view name);
  // Every key and button up, every touch gone (focus lost).
  static void ReleaseAll();

  // Ends a frame: clears the edges and steps the smoothed axes. The runtime calls it at the
  // end of every frame once anything has used the input.
  static void EndFrame(float dt);
  static std::string KeyName(std::string_view spelling);
};

}  // namespace tarvelo
