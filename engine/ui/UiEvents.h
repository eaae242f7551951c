#pragma once
// Routes pointers (touches and the mouse) to UI elements, and typed text to the focused field.
// A press goes to the topmost element under it that takes pointers; panels with a raycast
// target block what lies beneath. Interactive elements take presses within at least
// UiSettings::kMinTouchTarget canvas units of their centre. Positions are screen pixels from
// the bottom-left, at the screen size of UiSettings.
#include <string>

#include <glm/vec2.hpp>

namespace tarvelo {

class GameObject;
class InputField;
class UiPointerTarget;

class UiEvents {
 public:
  // True when the press landed on the UI (taken or blocked), so the game may ignore it.
  static bool PointerDown(int pointerId, glm::vec2 position);
  static void PointerMove(int pointerId, glm::vec2 position);
  static void PointerUp(int pointerId, glm::vec2 position);
  // A pointer that moves without pressing (the mouse): enters and leaves elements.
  static void PointerHover(int pointerId, glm::vec2 position);
  // The mouse wheel over `position`: the scroll view under it (the nearest around what is
  // there) turns. True when one did.
  static bool Wheel(glm::vec2 position, glm::vec2 notches);
  // An arrow key went down (x right, y up): every shown scroll view that steps with the arrows
  // steps. True when one did.
  static bool ArrowKey(glm::vec2 direction);
  // The element a pointer is over (for enter and exit), or null.
  static UiPointerTarget* Hovered(int pointerId);
  // Drops every press in progress (window focus lost, scene change); hovered elements are left.
  static void CancelAll();

  // The pointer target that a press at this position would reach, and its object.
  static UiPointerTarget* TargetAt(glm::vec2 position, GameObject** object = nullptr);
  static bool IsOverUi(glm::vec2 position);
  // The element a press at this position meets first: the one that takes it, or the one that
  // blocks it (a panel, a disabled button); null where the press reaches no element.
  static GameObject* ElementAt(glm::vec2 position);

  // The object of the element the last press went to (a button, slider, field, ...); empty
  // once that object is gone. It stays the same until another element is pressed.
  static GameObject* LastPressed();

  static InputField* Focused();
  static void SetFocus(InputField* field);  // called by the field itself
  static void TypeText(const std::string& typed);
  static void Backspace();
  static void Submit();  // Enter: the focused field ends its edit
};

}  // namespace tarvelo
