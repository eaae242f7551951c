#pragma once
// An on-screen pedal or arrow: its action is held while a finger presses it.
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/input/DriveAction.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class DriveButton : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(DriveButton)

 public:
  DriveAction action = DriveAction::Throttle;

  ~DriveButton() override { Release(); }

  bool Held() const { return held_; }
  bool DrivesWithKeys() const override { return true; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool) override { Release(); }
  void OnPointerCancel() override { Release(); }
  void OnDeactivated() override { Release(); }

 private:
  void Release();
  // A copy holds nothing, so destroying it never lets go of the original's press.
  Fresh<bool> held_;
};

}  // namespace tarvelo
