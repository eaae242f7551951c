#pragma once
// Elements that take touches and mouse presses (buttons, sliders, fields, scroll views,
// driving controls). The event system sends a pointer's press, its drags and its release to
// the element it pressed, even when the pointer leaves it.
#include <glm/vec2.hpp>

#include "engine/ui/UiBox.h"

namespace tarvelo {

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0, 0};  // screen pixels, from the bottom-left
  glm::vec2 pressPosition{0, 0};
  glm::vec2 delta{0, 0};     // since the last event of this pointer
  UiBox rect;                // the element's box on screen, in pixels
  float scale = 1;           // pixels per canvas unit
};

class UiPointerTarget {
 public:
  virtual ~UiPointerTarget() = default;
  // False while the element should block touches without reacting (a disabled button).
  virtual bool AcceptsPointer() const { return true; }
  // Whether a drag that starts here stays here; otherwise a scroll view around it takes it.
  virtual bool KeepsDrag() const { return true; }
  // Whether the keyboard's and gamepad's focus can land here and press it (buttons, tabs).
  virtual bool TakesFocus() const { return false; }
  // A panel's close, which Escape presses.
  virtual bool Cancels() const { return false; }
  // A driving control: while one can be pressed, the arrows, space and A drive the car.
  virtual bool DrivesWithKeys() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  // `over` tells whether the pointer was released over the element.
  virtual void OnPointerUp(const PointerEvent&, bool /*over*/) {}
  // The press was taken away (the element went inactive, a scroll view took the drag).
  virtual void OnPointerCancel() {}
  // A pointer came over the element (the topmost one taking pointers there) or left it: the
  // mouse as it moves, pressed or not; a finger from its press until it lifts.
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
};

}  // namespace tarvelo
