/*
 * Turns SDL events and polled device state into calls on Input, InputFeed and Notices. Init stores
 * the window and opens the devices, so it comes before HandleEvent, which needs that window to
 * convert positions. Events bring keys, text, pointers, the wheel and pad buttons; BeforeFrame
 * polls sticks, triggers and the accelerometer instead. mouseHeld_ decides whether mouse motion is
 * a drag or a hover, and controller_ with controllerId_ marks the single pad whose input counts.
 */
#include "app/window/InputCapture.h"

#include <algorithm>
#include <string>

#include "engine/core/Notice.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/UiEvents.h"

namespace tarvelo {

namespace {

// SDL gives acceleration in metres per second squared; dividing by this turns it into units of g.
constexpr float kStandardGravity = 9.80665f;

// Raw values run from -32768 to 32767, so the lowest one divides to just under -1 and needs the
// clamp.
float StickValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Touch fingers get ids from 1 up (the mouse is kMouseTouchId); SDL's ids are wide.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x3fffffff) + 1; }

}  // namespace

void InputCapture::Init(SDL_Window* window) {
  window_ = window;
  // Without this SDL drops pad input while the window is in the background.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Touches arrive as touches; the mouse events SDL makes from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  OpenFirstController();
  // Stops at the first accelerometer that opens; one that fails leaves the pointer null and the
  // search goes on.
  for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
  }
  if (!accelerometer_) Input::ClearAccelerometer();
  // SDL sends typed text only while text input is on; HandleEvent drops it when no field has
  // focus.
  SDL_StartTextInput();
}

void InputCapture::Shutdown() {
  CloseController();
  if (accelerometer_) SDL_SensorClose(accelerometer_);
  accelerometer_ = nullptr;
  SDL_StopTextInput();
}

// Scales by drawable over window size, which differ on high-density displays, and flips y. With an
// 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
glm::vec2 InputCapture::ToScreen(float x, float y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  return {x * sx, (static_cast<float>(wh) - y) * sy};
}

void InputCapture::OpenController(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  controller_ = pad;
  // A device index can shift as pads come and go; the instance id stays with this pad and is what
  // later events carry.
  controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

// The first game controller plugged in that is not open yet, if any.
void InputCapture::OpenFirstController() {
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (SDL_IsGameController(i)) OpenController(i);
  }
}

void InputCapture::CloseController() {
  if (!controller_) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  controllerId_ = -1;
  Input::DisconnectGamepad();
}

std::string InputCapture::ControllerName() const {
  const char* name = controller_ ? SDL_GameControllerName(controller_) : nullptr;
  return name && *name ? name : "gamepad";
}

// Events swallowed on purpose, such as key repeats, still return true; false means the type has no
// case here.
bool InputCapture::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const bool down = e.type == SDL_KEYDOWN;
      // SDL's own name for this key is "Keypad Enter"; it is sent as "return" instead.
      InputFeed::Key(e.key.keysym.sym == SDLK_KP_ENTER ? "return" : SDL_GetKeyName(e.key.keysym.sym), down);
      return true;
    }
    case SDL_TEXTINPUT:
      if (UiEvents::Focused()) InputFeed::Text(e.text.text);
      return true;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      const glm::vec2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Converting both ends gives a motion in drawable pixels with y up: at scale 2, a relative
      // move of (3, 4) becomes (6, -8).
      const glm::vec2 before = ToScreen(static_cast<float>(e.motion.x - e.motion.xrel),
                                        static_cast<float>(e.motion.y - e.motion.yrel));
      if (mouseHeld_) {
        InputFeed::PointerMove(Input::kMouseTouchId, p);  // moves the mouse too
      } else {
        Input::AddMouseMotion(p - before);
        Input::SetMousePosition(p);
        InputFeed::PointerHover(Input::kMouseTouchId, p);
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button < 0) return true;
      const glm::vec2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (button != 0) {
        Input::SetMousePosition(p);
        Input::SetMouseButton(button, down);
      } else if (down && !mouseHeld_) {
        // The left button is a touch, so the game plays the same with a mouse or a finger.
        mouseHeld_ = true;
        InputFeed::PointerDown(Input::kMouseTouchId, p);
      } else if (!down && mouseHeld_) {
        // A release counts only after a press seen here, so one arriving after ReleaseAll is
        // ignored.
        mouseHeld_ = false;
        InputFeed::PointerUp(Input::kMouseTouchId, p);
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // SDL counts away from the player as positive; "flipped" devices report the other way.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputFeed::Wheel(Input::MousePosition(), glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      // Finger positions are fractions of the window, so they are scaled to window units first:
      // 0.25 of 800 is 200.
      const glm::vec2 p = ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
      const int id = FingerId(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        InputFeed::PointerDown(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        InputFeed::PointerMove(id, p);
      } else {
        InputFeed::PointerUp(id, p);
      }
      return true;
    }
    // Pads plugged in or out while playing: the first one drives, and the player is told which.
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index, while the removal and button events carry an instance id.
      const char* added = SDL_GameControllerNameForIndex(e.cdevice.which);
      const std::string addedName = added && *added ? added : "gamepad";
      if (!controller_) {
        OpenController(e.cdevice.which);
        if (controller_) Notices::Show("Gamepad connected: " + ControllerName() + " drives");
      } else {
        Notices::Show("Gamepad connected: " + addedName + " (" + ControllerName() + " still drives)");
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        // Read before closing, since the name comes from the open pad.
        const std::string gone = ControllerName();
        CloseController();
        // Another pad still plugged in takes over.
        OpenFirstController();
        Notices::Show("Gamepad unplugged: " + gone + (controller_ ? "; " + ControllerName() + " drives now" : ""));
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which == controllerId_) {
        if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button))) {
          InputFeed::GamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
      }
      return true;
    default:
      return false;
  }
}

// Pad state changes as SDL pumps its events, so this reads the newest values when it runs after
// the frame's events.
void InputCapture::BeforeFrame() {
  if (controller_) {
    GamepadState pad;
    pad.connected = true;
    if (const char* name = SDL_GameControllerName(controller_)) pad.name = name;
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a); };
    // SDL's stick y grows downwards; the game's grows upwards.
    pad.leftStick = {StickValue(axis(SDL_CONTROLLER_AXIS_LEFTX)), -StickValue(axis(SDL_CONTROLLER_AXIS_LEFTY))};
    pad.rightStick = {StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTX)), -StickValue(axis(SDL_CONTROLLER_AXIS_RIGHTY))};
    pad.leftTrigger = std::max(0.0f, StickValue(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    pad.rightTrigger = std::max(0.0f, StickValue(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    Input::SetGamepad(pad);
  }
  if (accelerometer_) {
    float data[3] = {0, 0, 0};
    // On a failed read the last acceleration stays in place.
    if (SDL_SensorGetData(accelerometer_, data, 3) == 0) {
      Input::SetAcceleration({data[0] / kStandardGravity, data[1] / kStandardGravity, data[2] / kStandardGravity});
    }
  }
}

// Clearing the flag matters: left set, the next motion would move a pointer already dropped, and
// the next left press would be ignored.
void InputCapture::ReleaseAll() {
  mouseHeld_ = false;
  InputFeed::FocusLost();
}

}  // namespace tarvelo
