/*
 * Setters pass through Clamp, and SetValue notifies when the value changes; a drag becomes a 0..1
 * fraction of the rectangle's width, then a value.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace tarvelo {

float Slider::Clamp(float v) const {
  // Sorting the ends lets minValue exceed maxValue, as std::clamp needs lo not above hi.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  if (v == value) return;
  value = v;
  onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) { value = Clamp(v); }

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  // A reversed range works too: from 10 to 0, value 4 gives -6 / -10 = 0.6.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::DragTo(const PointerEvent& e) {
  if (e.rect.w <= 0) return;
  SetNormalizedValue((e.position.x - e.rect.x) / e.rect.w);
}

TARVELO_REGISTER(Slider) {
  TARVELO_FIELDS(minValue, maxValue, value, wholeNumbers, interactable, onValueChanged, backgroundColor,
                 fillColor, handleColor);
  TARVELO_OPERATIONS(SetValue, SetValueWithoutNotify, SetNormalizedValue);
}

}  // namespace tarvelo
