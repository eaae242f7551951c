/*
 * Keeps one selected tab for the strip and derives colours and visible panels from it. Tabs
 * subscribe themselves, then report the pointer; a selection runs the old tab's events, the
 * group's, then the new tab's, before recolouring and switching panels.
 */
#include "game/garage/TabGroup.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "game/garage/TabButton.h"
#include "game/sound/SoundManager.h"

namespace tarvelo {

namespace {

void Tint(TabButton* tab, const Color& color) {
  if (Image* bg = tab ? tab->imgBg() : nullptr) bg->color = color;
}

// The tab's place among its siblings, inactive ones counted.
int SiblingIndex(const TabButton& tab) {
  const Transform* parent = tab.transform().Parent();
  if (!parent) return 0;
  // Siblings that are not tabs count too, so each takes up a place in objectsToSwap.
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    if (parent->Child(i) == &tab.transform()) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace

TabButton* TabGroup::selectedTab() const { return selectedTab_->Get(); }

void TabGroup::Subscribe(TabButton* button) { tabButtons_->push_back(button); }

void TabGroup::OnTabEnter(TabButton* button) {
  ResetTabs();
  // The selected tab keeps its active colour while hovered.
  if (!selectedTab() || button != selectedTab()) Tint(button, clrTabHover);
}

void TabGroup::OnTabExit(TabButton*) { ResetTabs(); }

void TabGroup::OnTabSelected(TabButton* button) {
  if (!button) return;
  SoundManager::Ins()->PlaySoundFX("ButtonSound");
  if (TabButton* previous = selectedTab()) previous->Deselect();
  tabEnter.Invoke();
  *selectedTab_ = button;
  button->Select();
  // Needs selectedTab_ already changed, since it skips that tab and turns the previous one idle.
  ResetTabs();
  Tint(button, clrTabActive);
  const int k = SiblingIndex(*button);
  // For the third child k is 2, so panel 2 is shown and the rest are hidden.
  for (size_t j = 0; j < objectsToSwap.size(); ++j) {
    if (GameObject* panel = objectsToSwap[j].Get()) panel->SetActive(static_cast<int>(j) == k);
  }
}

void TabGroup::ResetTabs() {
  for (const Handle<TabButton>& tab : *tabButtons_) {
    if (tab.Get() != selectedTab()) Tint(tab.Get(), clrTabIdle);
  }
}

void TabGroup::ResetTabsBack() {
  tabExit.Invoke();
  *selectedTab_ = nullptr;
  for (const Handle<TabButton>& tab : *tabButtons_) Tint(tab.Get(), clrTabIdle);
  for (const Handle<GameObject>& panel : objectsToSwap) {
    if (panel) panel->SetActive(false);
  }
}

TARVELO_REGISTER(TabGroup) {
  TARVELO_FIELDS(tabsContainer, clrTabIdle, clrTabHover, clrTabActive, objectsToSwap, tabEnter, tabExit);
  TARVELO_OPERATIONS(ResetTabs, ResetTabsBack);
}

}  // namespace tarvelo
