#pragma once
// A tab of a tab strip: it takes the pointer's click, enter and leave itself and tells its group,
// which colours the tabs and shows the tab's panel.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class Image;
class TabGroup;

class TabButton : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(TabButton)

 public:
  SceneEvent<> onTabSelected;
  SceneEvent<> onTabDeselected;

  // Found on the first frame: the nearest group above, the tab's own image.
  TabGroup* tabGroup() const;
  Image* imgBg() const;

  // Run the tab's own events only.
  void Select() { onTabSelected.Invoke(); }
  void Deselect() { onTabDeselected.Invoke(); }

  bool TakesFocus() const override { return true; }
  void OnFirstFrame() override;
  void OnPointerEnter(const PointerEvent&) override;
  void OnPointerExit(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool over) override;

 private:
  Handle<TabGroup> tabGroup_;
  Handle<Image> imgBg_;
};

}  // namespace tarvelo
