#pragma once
// The one way device events reach the game, used by the window's event loop and by play
// scripts alike: each call updates the input state (Input) and routes the event to the UI
// (UiEvents) as a real device would, so a scripted press meets the same hit tests, blocking
// panels and disabled buttons as a finger. Positions are screen pixels from the bottom-left.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace tarvelo {

class InputFeed {
 public:
  // A finger, or the mouse's left button when id is Input::kMouseTouchId (which also moves the
  // mouse). True when the UI took or blocked the press, so the game may ignore it.
  static bool PointerDown(int id, glm::vec2 position);
  static void PointerMove(int id, glm::vec2 position);
  static void PointerUp(int id, glm::vec2 position);
  // The mouse moving with no button held: moves the mouse, and enters and leaves UI elements.
  static void PointerHover(int id, glm::vec2 position);

  // The mouse wheel turned by `notches` (x right, y away from the player) with the mouse at
  // `position`: the scroll view under it turns. True when one did.
  static bool Wheel(glm::vec2 position, glm::vec2 notches);

  // A key by name (Input::KeyName spellings). While a text field has the focus, Return ends
  // its edit and Backspace deletes in it; otherwise Tab, the arrows, Return and space work the
  // keyboard focus (UiFocus) unless a car is driven, and an arrow the focus leaves steps the
  // scroll views that step with the arrows. The key always reaches Input.
  static void Key(std::string_view name, bool down);
  // A gamepad button by SDL's name ("a", "b", "start", "dpup", ...). The d-pad and A work the
  // focus as the arrows and Return do; the button always reaches Input.
  static void GamepadButton(std::string_view name, bool down);
  // Typed characters (UTF-8) for the focused text field.
  static void Text(const std::string& typed);

  // The window lost the focus: every key, button and press in progress is released.
  static void FocusLost();
};

}  // namespace tarvelo
