/*
 * Sorts the frame's touches, turns them into target angles and a target distance, and eases the
 * transform towards both. OnAfterFrame drops touches that OnUi claims for the interface, counts
 * the rest and passes up to two of them to Step along with the wheel. xDeg, yDeg, desiredDistance
 * and the idle clock rotChange carry over between frames, while the current rotation is read back
 * from the transform. Init seeds the angles and distances on activation, so it has to run before
 * the first Step.
 */
#include "game/onfoot/SmoothFreeLookCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"

namespace tarvelo {

namespace {

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The result is
  // unsigned, 0 to 180.
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

}  // namespace

void SmoothFreeLookCamera::Init() {
  currentDistance = desiredDistance = distance;
  position = transform().Position();
  rotation = currentRotation = desiredRotation = transform().Rotation();
  const Transform* t = target.Get();
  xDeg = t ? AngleBetween(glm::vec3(1, 0, 0), t->Right()) : 0.0f;
  yDeg = t ? AngleBetween(glm::vec3(0, 1, 0), t->Up()) : 0.0f;
}

bool SmoothFreeLookCamera::OnUi(const Touch& t) {
  std::array<int, 10>& ids = *uiFingers_;
  const auto end = ids.begin() + *uiCount_;
  const auto found = std::find(ids.begin(), end, t.fingerId);
  const bool listed = found != end;
  if (t.phase == TouchPhase::Began && !listed && UiEvents::IsOverUi(t.position) && *uiCount_ < 10) {
    ids[static_cast<size_t>(*uiCount_)] = t.fingerId;
    uiCount_ = *uiCount_ + 1;
    return true;
  }
  // Swap-remove: the last id fills the gap, as order does not matter. `listed` was taken earlier,
  // so the lifting finger still counts as the UI's this frame.
  if (listed && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
    *found = ids[static_cast<size_t>(*uiCount_ - 1)];
    uiCount_ = *uiCount_ - 1;
  }
  return listed;
}

void SmoothFreeLookCamera::OnAfterFrame() {
  const Touch* fingers[2] = {nullptr, nullptr};
  int count = 0;
  for (const Touch& t : Input::Touches()) {
    if (OnUi(t)) continue;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    // The count runs on past two, so three or more fingers neither orbit nor zoom.
    if (count < 2) fingers[count] = &t;
    ++count;
  }
  // The wheel over a UI control (a scroll list) is that control's.
  const float wheel = UiEvents::IsOverUi(Input::MousePosition()) ? 0.0f : Input::MouseScroll();
  Step(Time::DeltaTime(), fingers[0], fingers[1], count, wheel);
}

void SmoothFreeLookCamera::Step(float dt, const Touch* first, const Touch* second, int count, float wheel) {
  const Transform* t = target.Get();
  if (!t) return;
  rotChange += dt;
  if (count == 2 && first && second) {
    const glm::vec2 before0 = first->position - first->deltaPosition;
    const glm::vec2 before1 = second->position - second->deltaPosition;
    const float previousSpread = glm::length(before0 - before1);
    const float spread = glm::length(first->position - second->position);
    // Scaled by the distance, so zooming is finer close up. At distance 5, dt 0.02 and zoomRate
    // 10, fingers spreading from 200 to 240 give -0.1, so 4.9.
    desiredDistance += (previousSpread - spread) * dt * zoomRate * 0.0025f * std::fabs(desiredDistance);
  } else if (count == 1 && first && first->phase == TouchPhase::Moved) {
    xDeg += first->deltaPosition.x * xSpeed * 0.002f;
    yDeg -= first->deltaPosition.y * ySpeed * 0.002f;
    if (yDeg < -360) yDeg += 360;
    if (yDeg > 360) yDeg -= 360;
    yDeg = std::clamp(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    rotChange = 0;
  }
  // A notch away from the player comes closer.
  desiredDistance -= wheel * wheelZoom * std::fabs(desiredDistance);

  desiredRotation = Transform::FromEuler({yDeg, xDeg, 0});
  currentRotation = transform().Rotation();
  if (rotChange >= camResetTime) {
    desiredRotation = Transform::FromEuler({heightAngle, t->EulerAngles().y, 0});
    currentRotation = transform().Rotation();
  }
  const float ease = std::clamp(dt * zoomDampening, 0.0f, 1.0f);
  // q and -q are the same rotation; flipping the sign on a negative dot makes the blend take the
  // shorter way round.
  rotation = glm::normalize(glm::lerp(currentRotation,
                                      glm::dot(currentRotation, desiredRotation) < 0 ? -desiredRotation
                                                                                     : desiredRotation,
                                      ease));
  transform().SetRotation(rotation);
  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
  currentDistance += (desiredDistance - currentDistance) * ease;
  // targetOffset is in world axes and is subtracted, so a negative y raises the camera.
  position = t->Position() - (rotation * glm::vec3(0, 0, 1) * currentDistance + targetOffset);
  transform().SetPosition(position);
}

TARVELO_REGISTER(SmoothFreeLookCamera) {
  TARVELO_FIELDS(target, targetOffset, distance, maxDistance, minDistance, xSpeed, ySpeed, yMinLimit, yMaxLimit,
                 zoomRate, zoomDampening, heightAngle, xDeg, yDeg, currentDistance, desiredDistance,
                 currentRotation, desiredRotation, rotation, position, FirstPosition, SecondPosition, delta,
                 lastOffset, lastOffsettemp, mouseX, mouseY, camResetTime, rotChange, wheelZoom);
}

}  // namespace tarvelo
