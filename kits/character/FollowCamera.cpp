#include "kits/character/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"

namespace tarvelo {

void FollowCamera::SnapBehind() {
  const Transform* t = target.Get();
  if (!t) return;
  const glm::vec3 f = t->Forward();
  yaw_ = glm::degrees(std::atan2(f.x, f.z));
  pitch_ = std::clamp(pitch, minPitch, maxPitch);
  pivot_ = t->Position() + glm::vec3(0, lookHeight, 0);
  current_ = distance;
  Place(0);
}

void FollowCamera::OnAfterFrame() {
  if (!target) return;
  const float dt = Time::DeltaTime();
  // The look axes count while a look area feeds them or the mouse button is held: the mouse
  // passing over the screen to a button does not turn the view.
  const bool looking = Input::HasVirtualAxis(horizontalAxis) || Input::HasVirtualAxis(verticalAxis) ||
                       mouseButton < 0 || Input::GetMouseButton(mouseButton);
  if (looking) {
    yaw_ = *yaw_ + Input::GetAxisRaw(horizontalAxis) * sensitivity;
    pitch_ = *pitch_ - Input::GetAxisRaw(verticalAxis) * sensitivity;
  }
  const glm::vec2 stick = Input::Gamepad().rightStick;
  if (glm::length(stick) > Input::kStickDeadZone) {
    yaw_ = *yaw_ + stick.x * stickSpeed * dt;
    pitch_ = *pitch_ - stick.y * stickSpeed * dt;
  }
  yaw_ = std::remainder(*yaw_, 360.0f);
  pitch_ = std::clamp(*pitch_, minPitch, maxPitch);
  Place(dt);
}

void FollowCamera::Place(float dt) {
  Transform* t = target.Get();
  if (!t) return;
  const glm::vec3 wanted = t->Position() + glm::vec3(0, lookHeight, 0);
  pivot_ = dt > 0 ? glm::mix(*pivot_, wanted, std::clamp(dt * followSpeed, 0.0f, 1.0f)) : wanted;
  const glm::quat rotation = Transform::FromEuler({*pitch_, *yaw_, 0});
  const glm::vec3 back = rotation * glm::vec3(0, 0, -1);

  // Kept in front of what stands between the figure and the camera's place.
  float room = distance;
  RaycastHit hit;
  if (Physics::SphereCast(*pivot_, collisionRadius, back, distance, collisionMask, hit, &t->Root().gameObject())) {
    room = std::max(minDistance, hit.distance - 0.05f);
  }
  // In at once when something comes between, back out eased.
  if (*current_ < 0 || room < *current_ || dt <= 0) {
    current_ = room;
  } else {
    current_ = *current_ + (room - *current_) * std::clamp(dt * followSpeed * 0.5f, 0.0f, 1.0f);
  }
  transform().SetPositionAndRotation(*pivot_ + back * *current_, rotation);
}

TARVELO_REGISTER(FollowCamera) {
  TARVELO_FIELDS(target, lookHeight, distance, minDistance, pitch, minPitch, maxPitch, sensitivity, stickSpeed,
                 followSpeed, collisionRadius, collisionMask, mouseButton, horizontalAxis, verticalAxis);
}

}  // namespace tarvelo
