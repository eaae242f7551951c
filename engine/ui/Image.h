#pragma once
// A coloured rectangle or picture. A filled image shows only `fillAmount` (0..1) of itself:
// horizontally, vertically or as a clockwise/anticlockwise sweep round its centre.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/ui/UiBox.h"

namespace tarvelo {

class Image : public Component {
  TARVELO_COMPONENT(Image)

 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Color color;
  std::string sprite;  // picture name; empty draws the colour alone
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  // Radial: 0 starting at the bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool raycastTarget = true;
  bool preserveAspect = false;

  void SetFillAmount(float amount);
  // Sizes the element (its UiRect) to its picture's own size when the sprite names a Picture
  // resource; false (nothing changes) otherwise.
  bool SetNativeSize();
  float ClampedFill() const;
  // The part of `box` a horizontal or vertical fill shows (the whole box otherwise).
  UiBox FilledBox(const UiBox& box) const;
};

}  // namespace tarvelo
