#pragma once
// The walking figure's camera: orbits a point over the figure at `distance`, turned by the
// look axes ("Mouse X", "Mouse Y": a look area's drag, or the mouse while its `mouseButton` is
// held) and the gamepad's right stick, pitch held within limits. The point it looks at eases
// after the figure; a sphere swept from that point out to the camera's place keeps the camera
// in front of walls. It moves after the frame, when the figure has moved.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"

namespace tarvelo {

class FollowCamera : public Component {
  TARVELO_COMPONENT(FollowCamera)
 public:
  Handle<Transform> target;
  float lookHeight = 1.5f;   // over the target's feet
  float distance = 4.5f;
  float minDistance = 0.6f;
  float pitch = 12;          // degrees; where it starts
  float minPitch = -20;
  float maxPitch = 60;
  float sensitivity = 2;     // degrees per unit of the look axes
  float stickSpeed = 150;    // degrees per second at full right stick
  float followSpeed = 10;    // easing rate of the point it looks at
  float collisionRadius = 0.25f;
  uint32_t collisionMask = Physics::kAllLayers;
  int mouseButton = 1;       // the mouse turns it while this button is held; -1: always
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";

  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }
  // Behind the target at once, facing its heading.
  void SnapBehind();

  void OnActivated() override { SnapBehind(); }
  void OnAfterFrame() override;

 private:
  void Place(float dt);

  Fresh<float> yaw_;
  Fresh<float> pitch_;
  Fresh<float> current_{-1};
  Fresh<glm::vec3> pivot_;
};

}  // namespace tarvelo
