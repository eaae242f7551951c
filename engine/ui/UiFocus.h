#pragma once
// Keyboard and gamepad focus over the elements a player can press right now: shown, taking
// presses, and the first thing a press at their centre meets (a panel or an ad over them hides
// them, as it stops a click). Arrows and the d-pad move to the nearest such element in their
// direction, Tab and Shift+Tab go through them in reading order, and Return, space or the
// gamepad's A press the focused one through the same hit test a click takes. The focus shows
// from the first such key and hides again when a pointer is used, so mouse players never see it.
// While a driving control can be pressed the car owns the arrows, space and A: the focus takes
// nothing and shows nothing.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UiBox.h"

namespace tarvelo {

class GameObject;

class UiFocus {
 public:
  enum class Move { Next, Previous, Up, Down, Left, Right };

  // Moves the focus (only showing it when it was not shown). False when the
  // keys are the car's, or when nothing lies that way, so the key may serve something else.
  static bool Step(Move move);
  // Presses the focused element; when none is shown, shows the focus instead. False when the
  // keys are the car's or nothing can be pressed.
  static bool Press();
  // Escape or a gamepad's B: presses the close (Button::cancel) of the topmost panel that
  // has one and can be pressed. False when there is none or the keys are the car's.
  static bool Cancel();
  // A pointer was used: the focus hides until the next key.
  static void Hide();

  // The focused element while the focus shows and the element can still be pressed, else null.
  // The focus first shows, and moves when the screen changed under it, on the screen's first
  // button in reading order.
  static GameObject* Focused();
  // The focused element's box in screen pixels (at UiSettings' size); false when none.
  static bool FocusedBox(UiBox& box);

  // The elements a key press can reach now, in reading order (rows from the top, each from the
  // left).
  static std::vector<GameObject*> Candidates();
  // A driving control can be pressed: a car is being driven on this screen.
  static bool CarHasKeys();
};

}  // namespace tarvelo
