/*
 * Passes each window event on to both Input, which the game polls, and the UI, which reacts at
 * once. Pointer calls keep the mouse state and the touch list in step, with the mouse acting as
 * one more touch id. Key and button presses update Input first; only fresh ones go on to the UI,
 * to the focus or to a focused text field.
 */
#include "engine/input/InputFeed.h"

#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiFocus.h"

namespace tarvelo {

bool InputFeed::PointerDown(int id, glm::vec2 position) {
  UiFocus::Hide();
  if (id == Input::kMouseTouchId) {
    // Sets the position without adding motion, so a press at a new place does not turn the "Mouse
    // X" and "Mouse Y" axes.
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, true);
  }
  Input::TouchDown(id, position);
  return UiEvents::PointerDown(id, position);
}

void InputFeed::PointerMove(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    // The motion has to be taken before the stored position is overwritten, or it would come out
    // as 0.
    Input::AddMouseMotion(position - Input::MousePosition());
    Input::SetMousePosition(position);
  }
  Input::TouchMove(id, position);
  UiEvents::PointerMove(id, position);
}

// Leaves the touch list alone, unlike PointerMove.
void InputFeed::PointerHover(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    Input::AddMouseMotion(position - Input::MousePosition());
    Input::SetMousePosition(position);
  }
  UiEvents::PointerHover(id, position);
}

// Reaches the UI only; Input's scroll count is fed separately through AddMouseScroll.
bool InputFeed::Wheel(glm::vec2 position, glm::vec2 notches) { return UiEvents::Wheel(position, notches); }

void InputFeed::PointerUp(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, false);
  }
  Input::TouchUp(id, position);
  UiEvents::PointerUp(id, position);
}

namespace {

// A key or gamepad button that works the focus: false when it does not, or when the focus left
// it to others (the car has it, nothing lies that way).
bool FocusKey(const std::string& key) {
  if (key == "tab") {
    const bool back = Input::GetKey("leftshift") || Input::GetKey("rightshift");
    return UiFocus::Step(back ? UiFocus::Move::Previous : UiFocus::Move::Next);
  }
  if (key == "up" || key == "dpup") return UiFocus::Step(UiFocus::Move::Up);
  if (key == "down" || key == "dpdown") return UiFocus::Step(UiFocus::Move::Down);
  if (key == "left" || key == "dpleft") return UiFocus::Step(UiFocus::Move::Left);
  if (key == "right" || key == "dpright") return UiFocus::Step(UiFocus::Move::Right);
  if (key == "return" || key == "space" || key == "pad-a") return UiFocus::Press();
  if (key == "escape" || key == "pad-b") return UiFocus::Cancel();
  return false;
}

glm::vec2 ArrowOf(const std::string& key) {
  if (key == "right" || key == "dpright") return {1, 0};
  if (key == "left" || key == "dpleft") return {-1, 0};
  if (key == "up" || key == "dpup") return {0, 1};
  if (key == "down" || key == "dpdown") return {0, -1};
  return {0, 0};
}

// A fresh press of a key or d-pad button: the focus first; an arrow it leaves steps the scroll
// views that step with the arrows.
void RouteToUi(const std::string& key) {
  // A key the focus used stops here, so one arrow press cannot both move the focus and scroll a
  // view.
  if (FocusKey(key)) return;
  if (const glm::vec2 arrow = ArrowOf(key); arrow != glm::vec2(0)) UiEvents::ArrowKey(arrow);
}

}  // namespace

void InputFeed::Key(std::string_view name, bool down) {
  const std::string key = Input::KeyName(name);
  // Read before SetKey, which would make it true for every press. It filters out key repeats, so
  // holding an arrow moves the focus once.
  const bool wasDown = Input::GetKey(key);
  Input::SetKey(key, down);
  if (down && !wasDown && !UiEvents::Focused()) RouteToUi(key);
  if (!down || wasDown || !UiEvents::Focused()) return;
  if (key == "return") UiEvents::Submit();
  if (key == "backspace") UiEvents::Backspace();
}

void InputFeed::GamepadButton(std::string_view name, bool down) {
  const bool wasDown = Input::GetGamepadButton(name);
  Input::SetGamepadButton(name, down);
  if (!down || wasDown || UiEvents::Focused()) return;
  const std::string button(name);
  // The prefix keeps the gamepad's "a" and "b" apart from the letter keys of the same name, which
  // do not work the focus. D-pad names pass through unchanged.
  RouteToUi(button == "a" ? "pad-a" : button == "b" ? "pad-b" : button);
}

void InputFeed::Text(const std::string& typed) { UiEvents::TypeText(typed); }

void InputFeed::FocusLost() {
  UiEvents::CancelAll();
  // Releases straight in Input rather than through Key, so the UI gets no key events from it.
  Input::ReleaseAll();
}

}  // namespace tarvelo
