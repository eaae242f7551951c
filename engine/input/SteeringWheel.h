#pragma once
// An on-screen steering wheel: dragging round its centre turns it up to `maxAngle` degrees
// either way; let go, it turns back to the centre at `returnSpeed` degrees per second. The
// object turns with the wheel, and the steer it gives is angle / maxAngle.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class SteeringWheel : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(SteeringWheel)

 public:
  float maxAngle = 200;
  float returnSpeed = 500;

  float Angle() const { return angle_; }  // degrees, + clockwise (right)
  float Steer() const;
  bool Held() const { return held_; }

  bool DrivesWithKeys() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&, bool) override { held_ = false; }
  void OnPointerCancel() override { held_ = false; }
  void OnFrame() override;
  void OnDeactivated() override;

 private:
  void Apply();
  // The turn in progress; a copy starts centred and let go.
  Fresh<float> angle_;
  Fresh<float> lastPointerAngle_;
  Fresh<bool> held_;
};

}  // namespace tarvelo
