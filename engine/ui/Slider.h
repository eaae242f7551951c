#pragma once
// A value between minValue and maxValue set by dragging along the slider. SetValue clamps
// (and rounds when wholeNumbers is set) and runs onValueChanged when the value changes;
// SetValueWithoutNotify never runs it.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class Slider : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(Slider)

 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  SceneEvent<float> onValueChanged;
  Color backgroundColor{0.25f, 0.25f, 0.25f, 1};
  Color fillColor{0.3f, 0.7f, 1.0f, 1};
  Color handleColor{1, 1, 1, 1};

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float Clamp(float v) const;
  // Position of the value between min (0) and max (1).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  bool AcceptsPointer() const override { return interactable; }
  void OnPointerDown(const PointerEvent& e) override { DragTo(e); }
  void OnPointerDrag(const PointerEvent& e) override { DragTo(e); }

 private:
  void DragTo(const PointerEvent& e);
};

}  // namespace tarvelo
