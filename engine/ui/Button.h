#pragma once
// A pressable element. A press and release over it while it is active and interactable runs
// `onClick`: the actions bound in the scene first, then the listeners added at run time.
// The Image on the same object is tinted by the button's state when drawn.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class Button : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(Button)

 public:
  bool interactable = true;
  // The close of a panel or dialog: Escape and a gamepad's B press it while it can be pressed.
  bool cancel = false;
  SceneEvent<> onClick;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Active in the scene, enabled and interactable.
  bool IsClickable() const;
  // Runs onClick when clickable; false (and nothing runs) otherwise.
  bool Click();
  void SetInteractable(bool value) { interactable = value; }
  bool Pressed() const { return pressed_; }
  // The tint for the button's current state.
  Color Tint() const;

  bool AcceptsPointer() const override { return interactable; }
  bool KeepsDrag() const override { return false; }
  bool TakesFocus() const override { return interactable; }
  bool Cancels() const override { return cancel && interactable; }
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&, bool over) override;
  void OnPointerCancel() override { pressed_ = false; }
  void OnDeactivated() override { pressed_ = false; }

 private:
  Fresh<bool> pressed_;  // a press in progress; a copy is not pressed
};

}  // namespace tarvelo
