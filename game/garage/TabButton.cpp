/*
 * Passes a tab's pointer events to the group found above it on the first frame; until then, or
 * without a group, they have no effect. The group answers through Select and Deselect.
 */
#include "game/garage/TabButton.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "game/garage/TabGroup.h"

namespace tarvelo {

TabGroup* TabButton::tabGroup() const { return tabGroup_.Get(); }
Image* TabButton::imgBg() const { return imgBg_.Get(); }

void TabButton::OnFirstFrame() {
  imgBg_ = gameObject().GetComponent<Image>();
  // The search starts at the parent, so a group on the tab's own object is not considered.
  Transform* parent = transform().Parent();
  tabGroup_ = parent ? parent->gameObject().GetComponentInParent<TabGroup>() : nullptr;
  if (TabGroup* group = tabGroup_.Get()) group->Subscribe(this);
}

void TabButton::OnPointerEnter(const PointerEvent&) {
  if (TabGroup* group = tabGroup_.Get()) group->OnTabEnter(this);
}

void TabButton::OnPointerExit(const PointerEvent&) {
  if (TabGroup* group = tabGroup_.Get()) group->OnTabExit(this);
}

void TabButton::OnPointerUp(const PointerEvent&, bool over) {
  // Releasing the pointer away from the tab cancels the press.
  if (!over || !isActiveAndEnabled()) return;
  if (TabGroup* group = tabGroup_.Get()) group->OnTabSelected(this);
}

TARVELO_REGISTER(TabButton) {
  TARVELO_FIELDS(onTabSelected, onTabDeselected);
  TARVELO_OPERATIONS(Select, Deselect);
}

}  // namespace tarvelo
