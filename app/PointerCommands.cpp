// Play-script commands that scroll the user interface as a mouse does: drag and wheel. Like
// click, they go through InputFeed and the UI's own hit test, at the middle of the element
// named; an element that is hidden or scrolled out of its view fails the line (exit 1).
#include <cmath>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/UiLayout.h"

namespace tarvelo {
namespace {

constexpr int kMouse = Input::kMouseTouchId;
// A drag is fed as this many moves, as a hand makes it in steps.
constexpr int kDragSteps = 10;

// The middle of the element at PATH, where the mouse goes; it must be shown and in its view.
CommandResult MiddleOf(const std::string& path, glm::vec2& out) {
  GameObject* o = PlayScript::FindPath(path);
  if (!o) return CommandResult::Bad("no object \"" + path + "\"");
  if (!o->activeInHierarchy()) return CommandResult::Fail("\"" + path + "\" is hidden");
  UiNode node;
  if (!UiLayout::Find(*o, node)) return CommandResult::Fail("\"" + path + "\" is not on a shown canvas");
  out = node.box.Center();
  if (!node.clip.Contains(out)) return CommandResult::Fail("\"" + path + "\" is scrolled out of view");
  return CommandResult::Done();
}

// drag PATH DX DY: the left button pressed at the middle of PATH, moved DX right and DY up
// (screen pixels), released.
CommandResult Drag(const ScriptLine& line) {
  if (auto r = Usage(line, 3, "drag PATH DX DY"); Failed(r)) return r;
  float dx = 0, dy = 0;
  if (!PlayScript::ParseFloat(line.words[2], dx) || !PlayScript::ParseFloat(line.words[3], dy) ||
      std::fabs(dx) > 1e5f || std::fabs(dy) > 1e5f) {
    return CommandResult::Bad("drag needs two distances in pixels (at most 100000)");
  }
  glm::vec2 from;
  if (auto r = MiddleOf(line.words[1], from); Failed(r)) return r;
  InputFeed::PointerDown(kMouse, from);
  for (int i = 1; i <= kDragSteps; ++i) {
    const float t = static_cast<float>(i) / kDragSteps;
    InputFeed::PointerMove(kMouse, from + glm::vec2(dx, dy) * t);
  }
  InputFeed::PointerUp(kMouse, from + glm::vec2(dx, dy));
  return CommandResult::Done();
}

// wheel PATH NOTCHES: the mouse over the middle of PATH, its wheel turned NOTCHES (positive
// away from the player, as SDL counts). Fails when no scroll view is under it.
CommandResult Wheel(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "wheel PATH NOTCHES"); Failed(r)) return r;
  int notches = 0;
  if (!PlayScript::ParseInt(line.words[2], notches) || notches < -100 || notches > 100) {
    return CommandResult::Bad("wheel needs a whole number of notches, -100 to 100");
  }
  glm::vec2 at;
  if (auto r = MiddleOf(line.words[1], at); Failed(r)) return r;
  InputFeed::PointerHover(kMouse, at);
  if (!InputFeed::Wheel(at, glm::vec2(0, static_cast<float>(notches)))) {
    return CommandResult::Fail("\"" + line.words[1] + "\" is in no scroll view");
  }
  return CommandResult::Done();
}

const CommandRegistrar kDrag("drag", Drag);
const CommandRegistrar kWheel("wheel", Wheel);

}  // namespace
}  // namespace tarvelo
