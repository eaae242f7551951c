/*
 * Sizes an image's element from its picture and works out how much of a box its fill shows.
 * SetFillAmount and ClampedFill both limit the amount, since the public field can also be set
 * directly.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "engine/render/Picture.h"
#include "engine/ui/UiRect.h"

namespace tarvelo {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

bool Image::SetNativeSize() {
  const Picture* picture = sprite.empty() ? nullptr : LoadResource<Picture>(sprite);
  UiRect* rect = gameObject().GetComponent<UiRect>();
  if (!picture || !rect) return false;
  rect->size = picture->size;
  return true;
}

float Image::ClampedFill() const { return type == Type::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f; }

UiBox Image::FilledBox(const UiBox& box) const {
  const float f = ClampedFill();
  if (type != Type::Filled) return box;
  if (fillMethod == FillMethod::Horizontal) {
    const float w = box.w * f;
    // Origin 1 keeps the right edge fixed: a right edge at 110, w 100 and f 0.25 give x 85 and w
    // 25.
    return {fillOrigin == 1 ? box.Right() - w : box.x, box.y, w, box.h};
  }
  if (fillMethod == FillMethod::Vertical) {
    const float h = box.h * f;
    return {box.x, fillOrigin == 1 ? box.Top() - h : box.y, box.w, h};
  }
  // A radial sweep cannot be expressed as a smaller box, so it keeps the full one.
  return box;
}

TARVELO_ENUM(Image::Type, "Simple", "Filled");
TARVELO_ENUM(Image::FillMethod, "Horizontal", "Vertical", "Radial360");

TARVELO_REGISTER(Image) {
  TARVELO_FIELDS(color, sprite, type, fillMethod, fillOrigin, fillClockwise, fillAmount, raycastTarget,
                 preserveAspect);
  TARVELO_OPERATIONS(SetFillAmount, SetNativeSize);
}

}  // namespace tarvelo
