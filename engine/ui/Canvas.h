#pragma once
// The root of a UI layout. The canvas covers the window; its elements are laid out in canvas
// units against a reference size and scaled with the window: the scale blends the width and
// height ratios (in log space) by `matchWidthOrHeight` (0 width, 1 height), times the UI scale
// setting. Canvases with a higher `sortOrder` draw on top and take touches first.
#include "engine/core/Component.h"

namespace tarvelo {

class Canvas : public Component {
  TARVELO_COMPONENT(Canvas)

 public:
  int sortOrder = 0;
  float referenceWidth = 1280;
  float referenceHeight = 720;
  float matchWidthOrHeight = 0.5f;

  // Pixels per canvas unit in a window of this size.
  float ScaleFor(float windowWidth, float windowHeight) const;
};

}  // namespace tarvelo
