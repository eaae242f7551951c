#include "engine/input/InputFeed.h"

#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"

namespace tarvelo {

bool InputFeed::PointerDown(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, true);
  }
  Input::TouchDown(id, position);
  return UiEvents::PointerDown(id, position);
}

void InputFeed::PointerMove(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    Input::AddMouseMotion(position - Input::MousePosition());
    Input::SetMousePosition(position);
  }
  Input::TouchMove(id, position);
  UiEvents::PointerMove(id, position);
}

void InputFeed::PointerHover(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    Input::AddMouseMotion(position - Input::MousePosition());
    Input::SetMousePosition(position);
  }
  UiEvents::PointerHover(id, position);
}

bool InputFeed::Wheel(glm::vec2 position, glm::vec2 notches) { return UiEvents::Wheel(position, notches); }

void InputFeed::PointerUp(int id, glm::vec2 position) {
  if (id == Input::kMouseTouchId) {
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, false);
  }
  Input::TouchUp(id, position);
  UiEvents::PointerUp(id, position);
}

void InputFeed::Key(std::string_view name, bool down) {
  const std::string key = Input::KeyName(name);
  const bool wasDown = Input::GetKey(key);
  Input::SetKey(key, down);
  if (down && !wasDown && !UiEvents::Focused()) {
    const glm::vec2 arrow = key == "right" ? glm::vec2(1, 0) : key == "left" ? glm::vec2(-1, 0)
                            : key == "up"  ? glm::vec2(0, 1) : key == "down" ? glm::vec2(0, -1) : glm::vec2(0);
    if (arrow != glm::vec2(0)) UiEvents::ArrowKey(arrow);
  }
  if (!down || wasDown || !UiEvents::Focused()) return;
  if (key == "return") UiEvents::Submit();
  if (key == "backspace") UiEvents::Backspace();
}

void InputFeed::Text(const std::string& typed) { UiEvents::TypeText(typed); }

void InputFeed::FocusLost() {
  UiEvents::CancelAll();
  Input::ReleaseAll();
}

}  // namespace tarvelo
