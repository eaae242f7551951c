/*
 * Each physics step checks up to four wheels and, while one slides on the ground, lays a strip
 * whenever its contact point has moved far enough from the last mark. The strips are children of a
 * separate holder, made with the first strip, and are reused once maxMarks of them exist.
 */
#include "kits/vehicle/SkidMarks.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {

void SkidMarks::OnFirstFrame() { car_ = gameObject().GetComponentInParent<VehicleController>(); }

// The holder is not a child of the car, so it has to be destroyed here.
void SkidMarks::OnDestroyed() {
  if (GameObject* h = holder_.Get()) Destroy(h);
}

void SkidMarks::OnPhysicsStep() {
  VehicleController* car = car_.Get();
  if (!car) return;
  const bool off = VehicleSettings::Get().skidMarksOff;
  for (size_t i = 0; i < car->wheels.size() && i < 4; ++i) {
    const VehicleWheel& w = car->wheels[i];
    const bool slides = !off && w.isGrounded && w.wheelSlip >= minSlip && car->speed > 8;
    if (!slides) {
      // Ends the run, so the next slide starts at its own contact point and no strip bridges the
      // gap.
      marking_[i] = false;
      continue;
    }
    // The first sliding step only notes where the run starts; there is nothing to join it to yet.
    if (!marking_[i]) {
      marking_[i] = true;
      last_[i] = w.contactPoint;
      continue;
    }
    if (glm::length(w.contactPoint - last_[i]) >= markLength) {
      Lay(last_[i], w.contactPoint, w.contactNormal);
      last_[i] = w.contactPoint;
    }
  }
}

void SkidMarks::Lay(const glm::vec3& from, const glm::vec3& to, const glm::vec3& normal) {
  // This also keeps the remainders by maxMarks below from dividing by zero.
  if (maxMarks <= 0) return;
  // The strips live apart from the car, so they stay where they were laid.
  if (!holder_) holder_ = CreateObject(gameObject().name + " skid marks");
  Transform& holder = holder_->transform();
  GameObject* strip = nullptr;
  if (static_cast<int>(holder.ChildCount()) < maxMarks) {
    strip = CreateObject("Skid", &holder);
    auto* r = strip->AddComponent<MeshRenderer>();
    r->mesh = MeshKind::Plane;
    r->material.color = color;
  } else {
    strip = &holder.Child(static_cast<size_t>(next_ % maxMarks))->gameObject();
  }
  // Runs round the slots: with maxMarks 3 the strips fill 0, 1 and 2, and the fourth takes over
  // slot 0.
  next_ = (next_ + 1) % maxMarks;
  ++laid_;
  const glm::vec3 along = to - from;
  const float length = glm::length(along);
  const glm::vec3 up = glm::normalize(normal);
  glm::vec3 fwd = length > 1e-4f ? along / length : glm::vec3(0, 0, 1);
  // Removes the part of the direction along the normal, so the three axes are at right angles as
  // the conversion to a quaternion needs.
  fwd = glm::normalize(fwd - up * glm::dot(fwd, up));
  const glm::vec3 right = glm::cross(up, fwd);
  const glm::quat rot = glm::quat_cast(glm::mat3(right, up, fwd));
  Transform& t = strip->transform();
  // Centred between the two points and lifted 0.02 along the normal, so the strip does not flicker
  // against the surface.
  t.SetPositionAndRotation((from + to) * 0.5f + up * 0.02f, rot);
  t.SetLocalScale({markWidth, 1, length});
}

TARVELO_REGISTER(SkidMarks) {
  TARVELO_FIELDS(minSlip, markWidth, markLength, maxMarks, color);
  t.Range("maxMarks", &SkidMarks::maxMarks, 0, 4096);  // each mark is an object
}

}  // namespace tarvelo
