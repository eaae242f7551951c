#pragma once
// An on-screen button held for a named axis: `value` while a finger (or the mouse) presses it,
// cleared when it lets go (a run button feeding "Run").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class VirtualButton : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(VirtualButton)
 public:
  std::string axis = "Run";
  float value = 1;

  ~VirtualButton() override { Release(); }
  bool Held() const { return held_; }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool) override { Release(); }
  void OnPointerCancel() override { Release(); }
  void OnDeactivated() override { Release(); }

 private:
  void Release();
  Fresh<bool> held_;
};

}  // namespace tarvelo
