#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {
namespace {

// The pointer id of presses made with keys: no finger or mouse uses it, so a key press never
// takes over a press in progress.
constexpr int kKeysPointer = -100;
// Sideways distance counts this much more than distance ahead when picking the element an arrow
// goes to, so the arrows keep to a row or a column.
constexpr float kSidewaysWeight = 2.5f;

struct FocusState {
  bool shown = false;
  Handle<GameObject> focused;
  Handle<GameObject> chosen;  // where the player last put it or what they pressed
  bool landed = false;    // put there by the screen, not moved by the player
  size_t signature = 0;   // of the elements it landed among
};

FocusState& F() { return ResettingStatic<FocusState>(); }

struct Reachable {
  GameObject* object = nullptr;
  glm::vec2 centre{0, 0};
  UiBox box;
  bool drives = false;
  bool field = false;  // a text field: Return there starts typing
};

UiPointerTarget* OwnTarget(GameObject& o) {
  for (auto& c : o.Components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* t = dynamic_cast<UiPointerTarget*>(c.get()); t && t->AcceptsPointer()) return t;
  }
  return nullptr;
}

// The part of the element that shows, and whether a press at its centre reaches the element.
bool ReachableAt(const UiNode& node, UiPointerTarget* target, Reachable& out) {
  const UiBox shown = node.box.Intersect(node.clip);
  if (shown.w <= 0 || shown.h <= 0) return false;
  const glm::vec2 centre = shown.Center();
  if (UiEvents::TargetAt(centre) != target) return false;
  out = {node.object, centre, shown, target->DrivesWithKeys(), dynamic_cast<InputField*>(target) != nullptr};
  return true;
}

std::vector<Reachable> ReachableElements(bool focusable) {
  std::vector<Reachable> found;
  for (const UiNode& node : UiLayout::Collect()) {
    UiPointerTarget* target = OwnTarget(*node.object);
    if (!target || !(focusable ? target->TakesFocus() : target->DrivesWithKeys())) continue;
    if (Reachable r; ReachableAt(node, target, r)) found.push_back(r);
  }
  return found;
}

// Rows from the top (centres within half an element's height of the row's first), each row
// from the left.
void SortReadingOrder(std::vector<Reachable>& elements) {
  std::stable_sort(elements.begin(), elements.end(),
                   [](const Reachable& a, const Reachable& b) { return a.centre.y > b.centre.y; });
  std::vector<Reachable> ordered;
  for (size_t start = 0; start < elements.size();) {
    const Reachable& first = elements[start];
    size_t end = start + 1;
    while (end < elements.size() &&
           first.centre.y - elements[end].centre.y <= std::min(first.box.h, elements[end].box.h) * 0.5f) {
      ++end;
    }
    std::stable_sort(elements.begin() + static_cast<long>(start), elements.begin() + static_cast<long>(end),
                     [](const Reachable& a, const Reachable& b) { return a.centre.x < b.centre.x; });
    start = end;
  }
}

std::vector<Reachable> Ordered() {
  std::vector<Reachable> elements = ReachableElements(true);
  SortReadingOrder(elements);
  return elements;
}

size_t Signature(const std::vector<Reachable>& elements) {
  size_t h = elements.size();
  for (const Reachable& r : elements) h = h * 1000003u ^ std::hash<const void*>()(r.object);
  return h;
}

long IndexOf(const std::vector<Reachable>& elements, const GameObject* object) {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].object == object) return static_cast<long>(i);
  }
  return -1;
}

glm::vec2 DirectionOf(UiFocus::Move move) {
  switch (move) {
    case UiFocus::Move::Up: return {0, 1};
    case UiFocus::Move::Down: return {0, -1};
    case UiFocus::Move::Left: return {-1, 0};
    case UiFocus::Move::Right: return {1, 0};
    default: return {0, 0};
  }
}

// The nearest element that lies ahead of `from` in `direction`, or -1.
long NearestAhead(const std::vector<Reachable>& elements, long from, glm::vec2 direction) {
  const Reachable& start = elements[static_cast<size_t>(from)];
  long best = -1;
  float bestScore = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (static_cast<long>(i) == from) continue;
    const glm::vec2 v = elements[i].centre - start.centre;
    const float ahead = v.x * direction.x + v.y * direction.y;
    // Half the element's own extent that way: neighbours in a row overlap in height, not width.
    const float extent = direction.x != 0 ? start.box.w * 0.25f : start.box.h * 0.25f;
    if (ahead <= extent) continue;
    const float sideways = std::fabs(v.x * direction.y - v.y * direction.x);
    const float score = ahead + kSidewaysWeight * sideways;
    if (best < 0 || score < bestScore) {
      best = static_cast<long>(i);
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

bool UiFocus::CarHasKeys() { return !ReachableElements(false).empty(); }

std::vector<GameObject*> UiFocus::Candidates() {
  std::vector<GameObject*> objects;
  for (const Reachable& r : Ordered()) objects.push_back(r.object);
  return objects;
}

// Where the focus lands when it first shows or the screen changed under it: the screen's first
// element in reading order (a notice's accept, a dialog's first choice, a menu's first button).
// A button goes before a text field, so a Return pressed at once never starts typing, and the
// screen's own elements before those kept across scenes (the ads' canvas).
GameObject* Landing(const std::vector<Reachable>& elements) {
  const Scene* kept = &Runtime::PersistentScene();
  const Reachable* best = nullptr;
  auto rank = [kept](const Reachable& r) { return (r.field ? 2 : 0) + (r.object->scene() == kept ? 1 : 0); };
  for (const Reachable& r : elements) {
    if (!best || rank(r) < rank(*best)) best = &r;
  }
  return best ? best->object : nullptr;
}

// The focus as the player sees it before a key acts: the element it shows on, or null when it
// was hidden (the key then only shows it, on the first element).
GameObject* ShownBeforeKey(const std::vector<Reachable>& elements) {
  auto& f = F();
  GameObject* now = f.shown ? UiFocus::Focused() : nullptr;
  if (now) return now;
  if (elements.empty()) return nullptr;
  f.shown = true;
  f.focused = Landing(elements);
  f.landed = true;
  f.signature = Signature(elements);
  return nullptr;
}

bool UiFocus::Step(Move move) {
  if (CarHasKeys()) return false;
  const std::vector<Reachable> elements = Ordered();
  if (elements.empty()) return false;
  const long at = IndexOf(elements, ShownBeforeKey(elements));
  if (at < 0) return true;
  const long count = static_cast<long>(elements.size());
  long next = -1;
  if (move == Move::Next) next = (at + 1) % count;
  else if (move == Move::Previous) next = (at + count - 1) % count;
  else next = NearestAhead(elements, at, DirectionOf(move));
  if (next < 0) return false;
  F().focused = F().chosen = elements[static_cast<size_t>(next)].object;
  F().landed = false;
  return true;
}

bool UiFocus::Press() {
  if (CarHasKeys()) return false;
  const std::vector<Reachable> elements = Ordered();
  if (elements.empty()) return false;
  const long at = IndexOf(elements, ShownBeforeKey(elements));
  if (at < 0) return true;
  const glm::vec2 centre = elements[static_cast<size_t>(at)].centre;
  F().chosen = elements[static_cast<size_t>(at)].object;
  F().landed = false;
  UiEvents::PointerDown(kKeysPointer, centre);
  UiEvents::PointerUp(kKeysPointer, centre);
  return true;
}

bool UiFocus::Cancel() {
  if (CarHasKeys()) return false;
  // The last one drawn is on the topmost panel.
  const Reachable* top = nullptr;
  std::vector<Reachable> cancels;
  for (const UiNode& node : UiLayout::Collect()) {
    UiPointerTarget* target = OwnTarget(*node.object);
    if (Reachable r; target && target->Cancels() && ReachableAt(node, target, r)) cancels.push_back(r);
  }
  if (!cancels.empty()) top = &cancels.back();
  if (!top) return false;
  UiEvents::PointerDown(kKeysPointer, top->centre);
  UiEvents::PointerUp(kKeysPointer, top->centre);
  return true;
}

void UiFocus::Hide() { F().shown = false; }

GameObject* UiFocus::Focused() {
  auto& f = F();
  if (!f.shown) return nullptr;
  GameObject* o = f.focused.Get();
  // Where the player put the focus it stays while it can be pressed. Where it only landed, it
  // lands again when the screen's elements change (a dialog that finished opening), so it is
  // never left on what happened to be there first.
  if (o && !f.landed) {
    UiNode node;
    UiPointerTarget* target = UiLayout::Find(*o, node) ? OwnTarget(*o) : nullptr;
    if (Reachable r; target && target->TakesFocus() && ReachableAt(node, target, r)) return o;
  }
  const std::vector<Reachable> elements = Ordered();
  const size_t signature = Signature(elements);
  if (o && f.landed && signature == f.signature) return o;
  // A screen with nothing to press (a loading bar) or with a car driven keeps the focus for
  // the next screen that has something.
  if (elements.empty() || CarHasKeys()) {
    f.focused = nullptr;
    return nullptr;
  }
  // What the player chose comes back once it shows again (a car picker's arrow hidden while
  // the cars change); else the focus lands anew.
  if (GameObject* chosen = f.chosen.Get(); chosen && IndexOf(elements, chosen) >= 0) {
    f.focused = chosen;
    f.landed = false;
    return chosen;
  }
  f.focused = Landing(elements);
  f.landed = true;
  f.signature = signature;
  return f.focused.Get();
}

bool UiFocus::FocusedBox(UiBox& box) {
  GameObject* o = Focused();
  UiNode node;
  if (!o || !UiLayout::Find(*o, node)) return false;
  box = node.box.Intersect(node.clip);
  return true;
}

}  // namespace tarvelo
