#pragma once
// An on-screen stick: a finger (or the mouse) pressed on it and dragged from its middle feeds
// two named axes, each -1..1, the full value at `radius` canvas units out. The knob follows the
// finger. Letting go clears the axes, so the keys and the gamepad speak again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class UiRect;

class VirtualStick : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(VirtualStick)
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 70;        // canvas units
  float deadZone = 0.1f;    // share of the radius that counts as the middle
  Handle<UiRect> knob;      // moved with the finger; may be empty

  ~VirtualStick() override { Release(); }
  glm::vec2 Value() const { return value_; }
  bool Held() const { return pointer_ != kNone; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool) override;
  void OnPointerCancel() override { Release(); }
  void OnDeactivated() override { Release(); }

 private:
  static constexpr int kNone = -1000;
  void Follow(const PointerEvent& e);
  void Release();

  Fresh<int> pointer_{kNone};
  Fresh<glm::vec2> value_;
};

}  // namespace tarvelo
