#pragma once
// An orbit camera round a target: one finger orbits, two pinch-zoom (the mouse wheel zooms
// too), and after `camResetTime` seconds without orbiting it eases back behind the target at
// `heightAngle`, again every frame while idle, so it follows the target's heading. Fingers
// that came down on a UI control (a slider) are not the view's. Rotation and distance ease.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

struct Touch;

class SmoothFreeLookCamera : public Component {
  TARVELO_COMPONENT(SmoothFreeLookCamera)
 public:
  Handle<Transform> target;
  glm::vec3 targetOffset{0.0f};
  float distance = 5;
  float maxDistance = 20;
  float minDistance = 0.6f;
  float xSpeed = 5;
  float ySpeed = 5;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  float zoomRate = 10;
  float zoomDampening = 5;
  float heightAngle = 17;
  float xDeg = 0;
  float yDeg = 0;
  float currentDistance = 0;
  float desiredDistance = 0;
  glm::quat currentRotation{1, 0, 0, 0};
  glm::quat desiredRotation{1, 0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 position{0.0f};
  glm::vec3 FirstPosition{0.0f}, SecondPosition{0.0f}, delta{0.0f}, lastOffset{0.0f}, lastOffsettemp{0.0f};
  float mouseX = 0, mouseY = 0;
  float camResetTime = 5;
  float rotChange = 0;
  // Mouse wheel zoom: the share of the distance one notch takes.
  float wheelZoom = 0.1f;

  void OnActivated() override { Init(); }
  void OnAfterFrame() override;
  void Init();
  // One frame of `dt` with the view's fingers (tests hand them over).
  void Step(float dt, const Touch* first, const Touch* second, int count, float wheel);

 private:
  // Fingers that came down on the UI, ignored until they lift.
  bool OnUi(const Touch& t);
  Fresh<std::array<int, 10>> uiFingers_;
  Fresh<int> uiCount_;
};

}  // namespace tarvelo
