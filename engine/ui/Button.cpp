/*
 * Turns a press released over the button into one run of onClick, provided the button is still
 * clickable at the release, and picks the tint from the same state.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace tarvelo {

bool Button::IsClickable() const { return interactable && isActiveAndEnabled(); }

bool Button::Click() {
  if (!IsClickable()) return false;
  onClick.Invoke();
  return true;
}

Color Button::Tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerUp(const PointerEvent&, bool over) {
  const bool wasPressed = pressed_;
  // Cleared before Click, so the actions of onClick already find the button unpressed.
  pressed_ = false;
  if (wasPressed && over) Click();
}

TARVELO_REGISTER(Button) {
  TARVELO_FIELDS(interactable, cancel, onClick, normalColor, pressedColor, disabledColor);
  TARVELO_OPERATIONS(Click, SetInteractable);
}

}  // namespace tarvelo
