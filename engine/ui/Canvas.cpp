/*
 * Computes the canvas scale and registers the layout fields; a size of zero or less gives 1,
 * without the UI scale setting.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {

float Canvas::ScaleFor(float windowWidth, float windowHeight) const {
  if (windowWidth <= 0 || windowHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 1;
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float lw = std::log2(windowWidth / referenceWidth);
  const float lh = std::log2(windowHeight / referenceHeight);
  // A 2560x720 window on 1280x720 at 0.5 gives lw 1 and lh 0, so 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m) * UiSettings::Scale();
}

TARVELO_REGISTER(Canvas) {
  TARVELO_FIELDS(sortOrder, referenceWidth, referenceHeight, matchWidthOrHeight);
}

}  // namespace tarvelo
