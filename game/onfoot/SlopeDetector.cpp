/*
 * Casts one ray per probe and keeps the readings in public fields for others to read.
 */
#include "game/onfoot/SlopeDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"

namespace tarvelo {

namespace {

float UnsignedAngle(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  // A vector without length has no direction, so the angle counts as 0. The clamp below keeps
  // rounding from pushing acos out of its range.
  if (la < 1e-15f || lb < 1e-15f) return 0;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

}  // namespace

void SlopeDetector::Probe() {
  SlopeAngle = 0;
  const glm::vec3 right(1, 0, 0);
  const int own = Physics::NameToLayer("SlopeDetector");
  // Clears only the sensor's own layer bit; an unknown layer name leaves all layers in.
  const uint32_t mask = own >= 0 ? ~(1u << own) : Physics::kAllLayers;
  RaycastHit hit;
  if (!Physics::Raycast(transform().Position() + right, -right, kRayLength, mask, hit)) {
    DistanceToFace = std::numeric_limits<float>::infinity();
    DirectionSlope = glm::vec3(0.0f);
    return;
  }
  // Another object in front leaves the last face's readings standing, with only the angle at 0.
  if (!hit.collider || !hit.collider->gameObject().CompareTag("well")) return;
  // Said every step while the face is seen: the log writes a repeat once, with its count.
  Log::Info("hit object name  :", hit.collider->gameObject().name);
  DistanceToFace = hit.distance;
  HitFacePosition = hit.point;
  HitFaceNormal = hit.normal;
  SlopeAngle = UnsignedAngle(right, DirectionSlope) - 90;
  // The double cross product lays world left onto the face: normal (0.6, 0.8, 0) gives (-0.64,
  // 0.48, 0), normalized (-0.8, 0.6, 0). A face square to the ray gives zero, which cannot be
  // normalized.
  const glm::vec3 along = glm::cross(hit.normal, glm::cross(hit.normal, right));
  DirectionSlope = glm::length(along) > 0.00001f ? glm::normalize(along) : glm::vec3(0.0f);
  if (SlopeAngle >= 90) SlopeAngle = 0;
}

TARVELO_REGISTER(SlopeDetector) {
  TARVELO_FIELDS(DistanceToFace, SlopeAngle, DirectionSlope, HitFacePosition, HitFaceNormal);
}

}  // namespace tarvelo
