// Play-script commands that press the user interface: click, hover, slider, type, expect-text,
// and the keyboard focus: expect-focus, print-focus.
// Each acts as a finger would, through InputFeed and the UI's own hit test, so a button that a
// player could not press cannot be pressed by a script either. Such a press changes nothing and
// fails the script (exit 1): hidden, not interactable, scrolled out of view or covered by another
// element. A path that names no object, or an object without the element, is a bad line (exit 2).
#include <cmath>
#include <iostream>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Text3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {
namespace {

// Scripted presses use the mouse, as a desktop player would.
constexpr int kPointer = Input::kMouseTouchId;

template <class T>
CommandResult FindElement(const std::string& path, const char* what, T*& out) {
  GameObject* o = PlayScript::FindPath(path);
  if (!o) return CommandResult::Bad("no object \"" + path + "\"");
  out = o->GetComponent<T>();
  if (!out) return CommandResult::Bad("\"" + path + "\" has no " + what);
  return CommandResult::Done();
}

// Where a finger would press the element: `at` (0..1 across its box, 0.5 the middle) if that
// point is visible, and the press must reach this very element.
CommandResult PressPoint(Component& element, const std::string& path, float at, glm::vec2& out) {
  GameObject& o = element.gameObject();
  if (!element.isActiveAndEnabled()) return CommandResult::Fail("\"" + path + "\" is hidden");
  UiNode node;
  if (!UiLayout::Find(o, node)) return CommandResult::Fail("\"" + path + "\" is not on a shown canvas");
  const glm::vec2 p{node.box.x + node.box.w * at, node.box.y + node.box.h * 0.5f};
  if (!node.clip.Contains(p)) return CommandResult::Fail("\"" + path + "\" is scrolled out of view");
  GameObject* hit = nullptr;
  UiPointerTarget* target = UiEvents::TargetAt(p, &hit);
  if (hit != &o || target != dynamic_cast<UiPointerTarget*>(&element)) {
    if (hit) return CommandResult::Fail("\"" + path + "\" is covered by \"" + hit->Path() + "\"");
    if (UiEvents::IsOverUi(p)) return CommandResult::Fail("\"" + path + "\" is covered by another element");
    return CommandResult::Fail("\"" + path + "\" does not take presses");
  }
  out = p;
  return CommandResult::Done();
}

void Tap(glm::vec2 p) {
  InputFeed::PointerDown(kPointer, p);
  InputFeed::PointerUp(kPointer, p);
}

// The element at PATH that takes presses: its Button, else any other pressable element (a tab).
CommandResult FindPressable(const std::string& path, Component*& out) {
  GameObject* o = PlayScript::FindPath(path);
  if (!o) return CommandResult::Bad("no object \"" + path + "\"");
  if (Button* button = o->GetComponent<Button>()) {
    if (!button->interactable) return CommandResult::Fail("\"" + path + "\" is not interactable");
    out = button;
    return CommandResult::Done();
  }
  for (auto& c : o->Components()) {
    if (dynamic_cast<UiPointerTarget*>(c.get())) {
      out = c.get();
      return CommandResult::Done();
    }
  }
  return CommandResult::Bad("\"" + path + "\" has no Button");
}

CommandResult Click(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "click PATH"); Failed(r)) return r;
  const std::string& path = line.words[1];
  Component* element = nullptr;
  if (auto r = FindPressable(path, element); Failed(r)) return r;
  glm::vec2 p;
  if (auto r = PressPoint(*element, path, 0.5f, p); Failed(r)) return r;
  Tap(p);
  return CommandResult::Done();
}

// Moves the mouse, no button held, over the middle of the element (it enters it; the one it
// was over is left).
CommandResult Hover(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "hover PATH"); Failed(r)) return r;
  const std::string& path = line.words[1];
  Component* element = nullptr;
  if (auto r = FindPressable(path, element); Failed(r)) return r;
  glm::vec2 p;
  if (auto r = PressPoint(*element, path, 0.5f, p); Failed(r)) return r;
  InputFeed::PointerHover(kPointer, p);
  return CommandResult::Done();
}

CommandResult SliderCommand(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "slider PATH VALUE"); Failed(r)) return r;
  const std::string& path = line.words[1];
  float value = 0;
  if (!PlayScript::ParseFloat(line.words[2], value)) return CommandResult::Bad("slider needs a number");
  Slider* slider = nullptr;
  if (auto r = FindElement(path, "Slider", slider); Failed(r)) return r;
  const float lo = std::fmin(slider->minValue, slider->maxValue), hi = std::fmax(slider->minValue, slider->maxValue);
  if (value < lo || value > hi) {
    return CommandResult::Bad("\"" + path + "\" takes " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  if (!slider->interactable) return CommandResult::Fail("\"" + path + "\" is not interactable");
  const float t = slider->maxValue == slider->minValue
                      ? 0.0f
                      : (value - slider->minValue) / (slider->maxValue - slider->minValue);
  glm::vec2 p;
  if (auto r = PressPoint(*slider, path, t, p); Failed(r)) return r;
  Tap(p);
  // A press lands on a pixel position; the value it gives is the one asked for to float precision.
  if (std::fabs(slider->value - slider->Clamp(value)) > 1e-4f * std::fmax(1.0f, hi - lo)) {
    return CommandResult::Fail("\"" + path + "\" went to " + std::to_string(slider->value));
  }
  return CommandResult::Done();
}

CommandResult Type(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "type PATH TEXT"); Failed(r)) return r;
  const std::string& path = line.words[1];
  InputField* field = nullptr;
  if (auto r = FindElement(path, "InputField", field); Failed(r)) return r;
  if (!field->interactable) return CommandResult::Fail("\"" + path + "\" is not interactable");
  glm::vec2 p;
  if (auto r = PressPoint(*field, path, 0.5f, p); Failed(r)) return r;
  Tap(p);
  if (!field->Focused()) return CommandResult::Fail("\"" + path + "\" did not take the focus");
  InputFeed::Text(line.words[2]);
  InputFeed::Key("return", true);
  InputFeed::Key("return", false);
  return CommandResult::Done();
}

// What the player reads at PATH: its Text, else its text field, else its 3D text (a number
// plate, a price label), else the one label inside it (a button's caption).
bool ShownTextAt(GameObject& o, std::string& out) {
  if (auto* t = o.GetComponent<Text>()) {
    out = t->ShownText();
    return true;
  }
  if (auto* t = o.GetComponent<Text3D>()) {
    out = t->text;
    return true;
  }
  if (auto* f = o.GetComponent<InputField>()) {
    out = f->text;
    return true;
  }
  Text* only = nullptr;
  for (Transform* child : o.transform().Children()) {
    if (auto* t = child->gameObject().GetComponent<Text>()) {
      if (only) return false;
      only = t;
    }
  }
  if (!only) return false;
  out = only->ShownText();
  return true;
}

CommandResult ExpectText(const ScriptLine& line) {
  if (auto r = Usage(line, 2, "expect-text PATH TEXT"); Failed(r)) return r;
  const std::string& path = line.words[1];
  GameObject* o = PlayScript::FindPath(path);
  if (!o) return CommandResult::Bad("no object \"" + path + "\"");
  std::string shown;
  if (!ShownTextAt(*o, shown)) return CommandResult::Bad("\"" + path + "\" shows no single text");
  if (shown != line.words[2]) {
    return CommandResult::Fail("\"" + path + "\" shows \"" + shown + "\", expected \"" + line.words[2] + "\"");
  }
  return CommandResult::Done();
}

// The element the keyboard's focus is on (drawn with its ring in a window), or none.
CommandResult ExpectFocus(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "expect-focus PATH|none"); Failed(r)) return r;
  const std::string& path = line.words[1];
  GameObject* want = nullptr;
  if (path != "none") {
    want = PlayScript::FindPath(path);
    if (!want) return CommandResult::Bad("no object \"" + path + "\"");
  }
  GameObject* focused = UiFocus::Focused();
  if (focused == want) return CommandResult::Done();
  const std::string now = focused ? "\"" + focused->name + "\"" : "nothing";
  return CommandResult::Fail("the focus is on " + now + ", expected " + (want ? "\"" + path + "\"" : "nothing"));
}

// Every element the keys can reach now, in Tab order, the focused one marked.
CommandResult PrintFocus(const ScriptLine& line) {
  if (auto r = Usage(line, 0, "print-focus"); Failed(r)) return r;
  GameObject* focused = UiFocus::Focused();
  for (GameObject* o : UiFocus::Candidates()) {
    std::cout << "focus " << o->Path() << (o == focused ? " *" : "") << "\n";
  }
  std::cout.flush();
  return CommandResult::Done();
}

const CommandRegistrar kClick("click", Click);
const CommandRegistrar kHover("hover", Hover);
const CommandRegistrar kSlider("slider", SliderCommand);
const CommandRegistrar kType("type", Type);
const CommandRegistrar kExpectText("expect-text", ExpectText);
const CommandRegistrar kExpectFocus("expect-focus", ExpectFocus);
const CommandRegistrar kPrintFocus("print-focus", PrintFocus);

}  // namespace
}  // namespace tarvelo
