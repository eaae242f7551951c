#pragma once
// An on-screen pedal or arrow: its action is held while a finger presses it.
#include "engine/core/Component.h"
#include "engine/input/DriveAction.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class DriveButton : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(DriveButton)

 public:
  DriveAction action = DriveAction::Throttle;

  DriveButton() = default;
  DriveButton(const DriveButton& other) : Component(other), UiPointerTarget(other), action(other.action) {}
  ~DriveButton() override { Release(); }

  bool Held() const { return held_; }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool) override { Release(); }
  void OnPointerCancel() override { Release(); }
  void OnDeactivated() override { Release(); }

 private:
  void Release();
  bool held_ = false;
};

}  // namespace tarvelo
