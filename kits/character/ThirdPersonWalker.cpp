/*
 * Walking by steps: OnFrame reads the axes and the run key, and Step turns them into one move of
 * the capsule. Speed, fall and heading carry over between frames, so the figure slows down along
 * its last heading after the stick is let go. Step reads the capsule's ground and side contacts
 * after Move, so they belong to this frame, and Tell then passes the result to the animator.
 */
#include "kits/character/ThirdPersonWalker.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"

namespace tarvelo {

namespace {

// The flat part of a direction, unit length (or zero).
glm::vec3 Flat(const glm::vec3& v) {
  const glm::vec3 f(v.x, 0, v.z);
  const float len = glm::length(f);
  // Callers tell the zero result from a unit one by testing the length against 0.5.
  return len > 1e-5f ? f / len : glm::vec3(0.0f);
}

// Degrees from +z toward +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float Yaw(const glm::vec3& dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

}  // namespace

CharacterCapsule* ThirdPersonWalker::Capsule() const { return gameObject().GetComponent<CharacterCapsule>(); }

bool ThirdPersonWalker::IsGrounded() const {
  const CharacterCapsule* c = Capsule();
  return c && c->isGrounded;
}

void ThirdPersonWalker::OnFirstFrame() {
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>();
}

void ThirdPersonWalker::OnFrame() {
  glm::vec2 input(Input::GetAxis(horizontalAxis), Input::GetAxis(verticalAxis));
  const bool run = Input::GetAxis(runAxis) > 0.5f || (!runKey.empty() && Input::GetKey(runKey));
  Step(input, run, Time::DeltaTime());
}

void ThirdPersonWalker::Step(glm::vec2 input, bool run, float dt) {
  CharacterCapsule* capsule = Capsule();
  if (!capsule || dt <= 0) return;
  // A diagonal of (1, 1) would be 1.41 times as fast; a half-tilted stick stays as it is and walks
  // at half speed.
  if (glm::length(input) > 1) input = glm::normalize(input);
  const float amount = glm::length(input);

  // Forward is where the camera looks, flattened onto the ground.
  const Transform* view = cameraTransform.Get();
  if (!view) {
    if (const Camera* main = Camera::Main()) view = &main->transform();
  }
  glm::vec3 forward = view ? Flat(view->Forward()) : glm::vec3(0, 0, 1);
  // A camera looking straight down has no flat direction, so the figure's own is used.
  if (glm::length(forward) < 0.5f) forward = Flat(transform().Forward());
  const glm::vec3 right(forward.z, 0, -forward.x);
  const glm::vec3 wanted = right * input.x + forward * input.y;

  const float target = amount * (run ? runSpeed : walkSpeed);
  const float change = acceleration * dt;
  // The min and max stop the speed at the target: at 12 m/s² and a dt of 0.02 it changes by at
  // most 0.24.
  speed_ = *speed_ < target ? std::min(target, *speed_ + change) : std::max(target, *speed_ - change);
  if (amount > 0.05f) heading_ = Flat(wanted);

  // Turns toward the move by at most turnSpeed this frame.
  if (glm::length(*heading_) > 0.5f) {
    const float now = Yaw(Flat(transform().Forward()));
    // The remainder picks the shorter way round: from 170 to -170 is -340, which becomes 20.
    float delta = std::remainder(Yaw(*heading_) - now, 360.0f);
    const float most = turnSpeed * dt;
    delta = std::clamp(delta, -most, most);
    transform().SetRotation(Transform::FromEuler({0, now + delta, 0}));
  }

  // On the ground a small push down keeps the capsule on slopes it walks down.
  fall_ = capsule->isGrounded ? -1.0f : *fall_ - gravity * dt;
  capsule->Move(*heading_ * (*speed_ * dt) + glm::vec3(0, *fall_ * dt, 0));
  if (capsule->isGrounded && *fall_ < -1) fall_ = -1.0f;
  // Walking into a wall is no speed.
  if (capsule->collisionFlags & CollisionSides) {
    const glm::vec3 v = capsule->velocity;
    // Contact can only lower the speed.
    speed_ = std::min(*speed_, glm::length(glm::vec3(v.x, 0, v.z)));
  }
  Tell();
}

void ThirdPersonWalker::Stop() {
  speed_ = 0.0f;
  fall_ = 0.0f;
  Tell();
}

void ThirdPersonWalker::Tell() {
  Animator* a = animator.Get();
  if (!a) return;
  a->SetFloat(speedParameter, *speed_);
  a->SetBool(groundedParameter, IsGrounded());
}

TARVELO_REGISTER(ThirdPersonWalker) {
  TARVELO_FIELDS(cameraTransform, animator, walkSpeed, runSpeed, acceleration, turnSpeed, gravity, horizontalAxis,
                 verticalAxis, runAxis, runKey, speedParameter, groundedParameter);
}

}  // namespace tarvelo
