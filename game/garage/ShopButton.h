#pragma once
// One entry of a garage list (a colour, a rim colour, a wheel, a spoiler): a copy of the list's
// button template that tells the garage which entry was pressed.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {

class Button;
class Image;
class ShopCtrl;
class Text;

enum class ShopButtonType { Color = 0, Wheel = 1, Spoiler = 2, RimClr = 3 };

class ShopButton : public Component {
  TARVELO_COMPONENT(ShopButton)

 public:
  ShopButtonType shopButtonType = ShopButtonType::Color;  // the list it belongs to
  Handle<GameObject> locked;     // shown while the entry is not owned
  Handle<GameObject> selected;   // the car's current choice
  Handle<Image> imgIcon;         // tinted with a colour, or the part's picture
  Handle<Text> txtPrice;

  // The entry's index in its catalogue.
  int ButtonId() const { return buttonId_; }
  void SetButtonId(int id) { buttonId_ = id; }
  Button* btnShop() const;
  ShopCtrl* shopCtrl() const;

  void ButtonClick();

  ShopButton() = default;
  ShopButton(const ShopButton&) = default;

  void OnCreated() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  int buttonId_ = 0;
  Handle<Button> btnShop_;
  Handle<ShopCtrl> shopCtrl_;
  Fresh<int> listener_{-1};  // the press listener on btnShop, while shown
};

}  // namespace tarvelo
