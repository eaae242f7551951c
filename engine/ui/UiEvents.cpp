/*
 * Turns pointer positions and typed text into calls on UI components. HitTest walks the nodes from
 * UiLayout and finds what a position reaches; PointerDown stores that target as a Capture under
 * the pointer id, and later moves and the release go to the capture, wherever the pointer is by
 * then. Hovers are kept apart under the same ids and follow the position even during a press. Both
 * hold a Handle beside a raw target pointer, so the handle is checked through LiveTarget before
 * the raw pointer is called.
 */
#include "engine/ui/UiEvents.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

// Pixels a press must travel before a scroll view around a button takes the drag.
constexpr float kDragThreshold = 10;
// The mouse's pointer id (Input::kMouseTouchId): it hovers without pressing.
constexpr int kMousePointer = -1;

struct Capture {
  Handle<Component> component;
  UiPointerTarget* target = nullptr;
  glm::vec2 press{0, 0};
  glm::vec2 last{0, 0};
};

struct Hover {
  Handle<Component> component;
  UiPointerTarget* target = nullptr;
};

struct State {
  std::map<int, Capture> captures;
  std::map<int, Hover> hovers;
  Handle<InputField> focused;
  Handle<GameObject> lastPressed;
};

State& S() { return ResettingStatic<State>(); }

// Null for a missing, inactive or disabled component as well as for one that takes no pointers, so
// callers need a single check.
UiPointerTarget* LiveTarget(Component* c) {
  if (!c || !c->isActiveAndEnabled()) return nullptr;
  return dynamic_cast<UiPointerTarget*>(c);
}

// The first live target in component order wins, even if it refuses pointers at the moment.
// `holder` is written only on success, so callers start it at null.
UiPointerTarget* OwnTarget(const GameObject& o, Component** holder) {
  for (auto& c : o.Components()) {
    if (auto* t = LiveTarget(c.get())) {
      *holder = c.get();
      return t;
    }
  }
  return nullptr;
}

bool BlocksRays(const GameObject& o) {
  if (auto* img = o.GetComponent<Image>(); img && img->isActiveAndEnabled() && img->raycastTarget) return true;
  if (auto* txt = o.GetComponent<Text>(); txt && txt->isActiveAndEnabled() && txt->raycastTarget) return true;
  return false;
}

// `blocked` without a `target` means the press stops here but nobody receives it, as on a panel or
// a disabled button.
struct Hit {
  bool blocked = false;
  UiPointerTarget* target = nullptr;
  Component* component = nullptr;
  UiNode node;
  GameObject* element = nullptr;  // the element met first, taking or blocking
};

Hit HitTest(glm::vec2 p) {
  const auto nodes = UiLayout::Collect();
  // Later nodes lie on top, so the walk runs backwards and the first match ends it.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    // The clip is tested before the box grows, so an enlarged touch area never reaches outside its
    // scroll view.
    if (!it->clip.Contains(p)) continue;
    Component* own = nullptr;
    UiPointerTarget* target = OwnTarget(*it->object, &own);
    const bool interactive = target && target->AcceptsPointer();
    // The minimum is in canvas units and the box in pixels, hence the scale. If the minimum comes
    // to 60 pixels, a box 20 wide gains 20 on each side.
    const UiBox hitBox = interactive ? it->box.AtLeast(UiSettings::kMinTouchTarget * it->scale) : it->box;
    if (!hitBox.Contains(p)) continue;
    // An element that neither has a target nor blocks rays lets the press through to what lies
    // beneath.
    if (!target && !BlocksRays(*it->object)) continue;
    Hit hit;
    hit.blocked = true;
    hit.element = it->object;
    // The press goes to the nearest element taking pointers, this object or above it.
    for (Transform* t = &it->object->transform(); t && !target; t = t->Parent()) {
      // The climb ends at the canvas being walked, before any target on the canvas object itself
      // is considered.
      if (t->gameObject().GetComponent<Canvas>() == it->canvas) break;
      target = OwnTarget(t->gameObject(), &own);
    }
    // A target that refuses pointers leaves `hit.target` null but still blocks, so a press on a
    // disabled button does not fall through.
    if (target && target->AcceptsPointer()) {
      hit.target = target;
      hit.component = own;
      // The target may sit above the node that was hit, so its own node is looked up to give
      // events the right rect.
      if (!UiLayout::Find(own->gameObject(), hit.node)) hit.node = *it;
    }
    if (own) hit.element = &own->gameObject();
    return hit;
  }
  return {};
}

// `delta` is measured from `c.last`, so PointerMove updates that only after sending the event:
// from (100, 50) to (104, 50) gives (4, 0). The rect and scale keep their defaults when the
// element has no node.
PointerEvent MakeEvent(int id, const Capture& c, glm::vec2 position) {
  PointerEvent e;
  e.pointerId = id;
  e.position = position;
  e.pressPosition = c.press;
  e.delta = position - c.last;
  UiNode node;
  if (c.component && UiLayout::Find(c.component->gameObject(), node)) {
    e.rect = node.box;
    e.scale = node.scale;
  }
  return e;
}

// Moves a pointer's hover to what a press at `position` would reach (`hit`), leaving the
// element it was over and entering the new one.
void UpdateHover(int id, glm::vec2 position, const Hit& hit) {
  auto& s = S();
  Hover& h = s.hovers[id];
  Component* now = hit.target ? hit.component : nullptr;
  // A destroyed element also reads as null here. The check on `h.target` tells that case from a
  // pointer that was over nothing, so the stale entry still gets cleared.
  if (h.component.Get() == now && (now || !h.target)) return;
  PointerEvent e;
  e.pointerId = id;
  e.position = e.pressPosition = position;
  // An element disabled or destroyed while hovered gets no exit call; its entry is simply replaced
  // below.
  if (LiveTarget(h.component.Get())) {
    UiNode node;
    if (UiLayout::Find(h.component->gameObject(), node)) {
      e.rect = node.box;
      e.scale = node.scale;
    }
    h.target->OnPointerExit(e);
  }
  h = {Handle<Component>(now), now ? hit.target : nullptr};
  if (now) {
    e.rect = hit.node.box;
    e.scale = hit.node.scale;
    hit.target->OnPointerEnter(e);
  }
}

void LeaveHover(int id, glm::vec2 position) { UpdateHover(id, position, Hit{}); }

}  // namespace

void UiEvents::PointerHover(int pointerId, glm::vec2 position) { UpdateHover(pointerId, position, HitTest(position)); }

bool UiEvents::Wheel(glm::vec2 position, glm::vec2 notches) {
  const Hit hit = HitTest(position);
  // The element is used rather than the target, so the wheel also works over panels and disabled
  // buttons inside a scroll view.
  GameObject* over = hit.element;
  if (!over) return false;
  ScrollView* scroll = over->GetComponentInParent<ScrollView>();
  if (!scroll || !scroll->isActiveAndEnabled()) return false;
  scroll->Wheel(notches);
  return true;
}

bool UiEvents::ArrowKey(glm::vec2 direction) {
  bool stepped = false;
  for (ScrollView* scroll : FindObjectsOfType<ScrollView>()) {
    // A view with an arrowStep of zero or less takes no part. The others count as stepped whether
    // or not they had room to move.
    if (!scroll->isActiveAndEnabled() || scroll->arrowStep <= 0) continue;
    scroll->Step(direction);
    stepped = true;
  }
  return stepped;
}

UiPointerTarget* UiEvents::Hovered(int pointerId) {
  auto& s = S();
  auto it = s.hovers.find(pointerId);
  if (it == s.hovers.end() || !LiveTarget(it->second.component.Get())) return nullptr;
  return it->second.target;
}

bool UiEvents::PointerDown(int pointerId, glm::vec2 position) {
  auto& s = S();
  // A second press with the same id, without a release between, cancels the first.
  if (auto old = s.captures.find(pointerId); old != s.captures.end()) {
    if (LiveTarget(old->second.component.Get())) old->second.target->OnPointerCancel();
    s.captures.erase(old);
  }
  Hit hit = HitTest(position);
  UpdateHover(pointerId, position, hit);
  // A press anywhere but on the focused field ends its edit, before the newly pressed element
  // hears of the press.
  if (InputField* f = s.focused.Get(); f && hit.component != f) f->EndEdit();
  // An element that takes no press (a locked tile, a picture) inside a scroll view: the press
  // is the start of a drag of the view.
  if (!hit.target && hit.element) {
    if (ScrollView* scroll = hit.element->GetComponentInParent<ScrollView>(); scroll && scroll->isActiveAndEnabled()) {
      hit.target = scroll;
      hit.component = scroll;
    }
  }
  if (!hit.target) return hit.blocked;
  Capture c{Handle<Component>(hit.component), hit.target, position, position};
  // The capture and lastPressed are stored before OnPointerDown runs, so a handler already sees
  // this press as in progress.
  s.captures[pointerId] = c;
  s.lastPressed = &hit.component->gameObject();
  hit.target->OnPointerDown(MakeEvent(pointerId, c, position));
  return true;
}

void UiEvents::PointerMove(int pointerId, glm::vec2 position) {
  auto& s = S();
  UpdateHover(pointerId, position, HitTest(position));
  auto it = s.captures.find(pointerId);
  if (it == s.captures.end()) return;
  Capture& c = it->second;
  // A captured element that is gone or disabled loses the press without a cancel call.
  if (!LiveTarget(c.component.Get())) {
    s.captures.erase(it);
    return;
  }
  if (!c.target->KeepsDrag()) {
    const glm::vec2 moved = position - c.press;
    // Squared lengths avoid a root. A move of (6, 8) gives exactly 100 and stays with the button;
    // (8, 8) gives 128 and goes to the scroll view.
    if (moved.x * moved.x + moved.y * moved.y > kDragThreshold * kDragThreshold) {
      // The search starts above the captured object, so a scroll view on that same object cannot
      // take the drag from itself.
      Transform* parent = c.component->gameObject().transform().Parent();
      ScrollView* scroll = parent ? parent->gameObject().GetComponentInParent<ScrollView>() : nullptr;
      if (scroll && scroll->isActiveAndEnabled()) {
        c.target->OnPointerCancel();
        c.component = Handle<Component>(scroll);
        c.target = scroll;
      }
    }
  }
  c.target->OnPointerDrag(MakeEvent(pointerId, c, position));
  c.last = position;
}

void UiEvents::PointerUp(int pointerId, glm::vec2 position) {
  auto& s = S();
  auto it = s.captures.find(pointerId);
  if (it == s.captures.end()) return;
  Capture c = it->second;
  // Erased before the callback, which works on the copy, so a handler finds this pointer already
  // free.
  s.captures.erase(it);
  if (LiveTarget(c.component.Get())) {
    // False when a scroll view took the drag from a button and the release is over that button,
    // since the captured component is then the view.
    const bool over = HitTest(position).component == c.component.Get();
    c.target->OnPointerUp(MakeEvent(pointerId, c, position), over);
  }
  // A finger that lifts is over nothing any more; the mouse stays where it is.
  if (pointerId != kMousePointer) LeaveHover(pointerId, position);
}

void UiEvents::CancelAll() {
  // The captures are moved out first, so handlers that start or drop presses do not disturb the
  // loop.
  auto captures = std::move(S().captures);
  S().captures.clear();
  for (auto& [id, c] : captures) {
    if (LiveTarget(c.component.Get())) c.target->OnPointerCancel();
  }
}

UiPointerTarget* UiEvents::TargetAt(glm::vec2 position, GameObject** object) {
  const Hit hit = HitTest(position);
  if (object) *object = hit.component ? &hit.component->gameObject() : nullptr;
  return hit.target;
}

bool UiEvents::IsOverUi(glm::vec2 position) { return HitTest(position).blocked; }

GameObject* UiEvents::ElementAt(glm::vec2 position) { return HitTest(position).element; }

GameObject* UiEvents::LastPressed() { return S().lastPressed.Get(); }

InputField* UiEvents::Focused() { return S().focused.Get(); }

void UiEvents::SetFocus(InputField* field) {
  auto& s = S();
  InputField* old = s.focused.Get();
  // Stored before the old field ends its edit, so Focused() already gives the new field during
  // that call.
  s.focused = field;
  if (old && old != field && old->Focused()) old->EndEdit();
}

void UiEvents::TypeText(const std::string& typed) {
  if (InputField* f = Focused(); f && f->isActiveAndEnabled()) f->Append(typed);
}

void UiEvents::Backspace() {
  if (InputField* f = Focused(); f && f->isActiveAndEnabled()) f->Backspace();
}

void UiEvents::Submit() {
  // Unlike typing, this also ends the edit of a field that has been disabled.
  if (InputField* f = Focused()) f->EndEdit();
}

}  // namespace tarvelo
