#pragma once
// A look area: a finger (or the mouse) dragged across it feeds two named axes with its motion
// of the frame, as the mouse's own "Mouse X"/"Mouse Y" do (`sensitivity` per pixel). A finger
// resting on it gives 0; letting go clears the axes.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class VirtualLookArea : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(VirtualLookArea)
 public:
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float sensitivity = 0.1f;  // axis per pixel

  ~VirtualLookArea() override { Release(); }
  bool Held() const { return pointer_ != kNone; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool) override;
  void OnPointerCancel() override { Release(); }
  void OnDeactivated() override { Release(); }
  // Hands the motion gathered since the last frame to the axes.
  void OnFrame() override;

 private:
  static constexpr int kNone = -1000;
  void Release();

  Fresh<int> pointer_{kNone};
  Fresh<glm::vec2> motion_;
};

}  // namespace tarvelo
