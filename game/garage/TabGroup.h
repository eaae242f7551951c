#pragma once
// A strip of tabs: hovering colours a tab, pressing one selects it (the tab selected before is
// deselected first, also when it is the same one), colours it as active and shows its panel,
// the one of `objectsToSwap` at the tab's place among its siblings.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"

namespace tarvelo {

class TabButton;

class TabGroup : public Component {
  TARVELO_COMPONENT(TabGroup)

 public:
  Handle<GameObject> tabsContainer;
  Color clrTabIdle{1, 1, 1, 1};
  Color clrTabHover{0.9f, 0.9f, 0.9f, 1};
  Color clrTabActive{0.7f, 0.85f, 1, 1};
  std::vector<Handle<GameObject>> objectsToSwap;  // a panel per tab, in the tabs' order
  SceneEvent<> tabEnter;   // a tab is being selected
  SceneEvent<> tabExit;    // the strip is left (ResetTabsBack)

  const std::vector<Handle<TabButton>>& tabButtons() const { return *tabButtons_; }
  TabButton* selectedTab() const;

  void Subscribe(TabButton* button);
  void OnTabEnter(TabButton* button);
  void OnTabExit(TabButton* button);
  void OnTabSelected(TabButton* button);
  // Every tab but the selected one back to the idle colour.
  void ResetTabs();
  // Leaves the strip: no tab selected, every tab idle, every panel hidden.
  void ResetTabsBack();

  TabGroup() = default;
  TabGroup(const TabGroup&) = default;

 private:
  Fresh<std::vector<Handle<TabButton>>> tabButtons_;
  Fresh<Handle<TabButton>> selectedTab_;
};

}  // namespace tarvelo
