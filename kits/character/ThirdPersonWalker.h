#pragma once
// Third-person walking on the object's CharacterCapsule: the stick or keys (two named axes)
// move the figure relative to the camera's heading, walking, or running while the run axis or
// key is held; the figure turns toward where it goes; gravity pulls it down off ledges and the
// capsule keeps it on the ground it walks over. Its speed and whether it stands on the ground
// go to its animator's parameters.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Animator;
class CharacterCapsule;

class ThirdPersonWalker : public Component {
  TARVELO_COMPONENT(ThirdPersonWalker)
 public:
  Handle<Transform> cameraTransform;  // moves are relative to its heading; empty: the main camera
  Handle<Animator> animator;          // empty: the first under the object
  float walkSpeed = 1.8f;             // m/s
  float runSpeed = 5.0f;
  float acceleration = 12;            // m/s per second, speeding up and slowing down
  float turnSpeed = 720;              // degrees per second
  float gravity = 20;                 // m/s^2
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string runAxis = "Run";        // held above 0.5 runs
  std::string runKey = "leftshift";
  std::string speedParameter = "Speed";
  std::string groundedParameter = "Grounded";

  float Speed() const { return speed_; }
  bool IsGrounded() const;
  // Stands still at once (and tells the animator), e.g. when the game pauses.
  void Stop();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override { Stop(); }

  // One frame of walking by `dt` with the stick at `input` (-1..1 each; tests drive it).
  void Step(glm::vec2 input, bool run, float dt);

 private:
  CharacterCapsule* Capsule() const;
  void Tell();

  Fresh<float> speed_;
  Fresh<float> fall_;
  Fresh<glm::vec3> heading_;
};

}  // namespace tarvelo
