/*
 * Each frame turns the arrow image towards `destination` and, when `distance` is set, writes the
 * whole units left to go.
 */
#include "game/openworld/DirectionArrow.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace tarvelo {

SingleInstance<DirectionArrow> DirectionArrow::ins;

void DirectionArrow::OnCreated() {
  if (!ins) ins = this;
  if (!arrow) arrow = gameObject().GetComponent<Image>();
}

void DirectionArrow::OnFrame() {
  // Without a destination the arrow keeps pointing where it last did.
  Transform* to = destination.Get();
  if (!to) return;
  // In the source's own space the angle follows the car's heading; without a source the world
  // position is used.
  const glm::vec3 local = source ? source->InverseTransformPoint(to->Position()) : to->Position();
  dir = local;
  // A goal straight ahead, (0, 0, 10), gives -180; one to the right, (10, 0, 0), gives -90.
  rot = glm::degrees(std::atan2(local.x, local.z)) - 180.0f;
  if (Image* image = arrow.Get()) image->transform().SetLocalEulerAngles({0.0f, 180.0f, rot});
  if (distance) {
    const glm::vec3 from = arrowDistFrom ? arrowDistFrom->Position() : glm::vec3(0);
    dist = glm::length(to->Position() - from);
    if (Text* text = txtDist.Get()) text->SetText(std::to_string(static_cast<long>(std::floor(dist))));
  }
}

TARVELO_REGISTER(DirectionArrow) {
  TARVELO_FIELDS(arrow, source, destination, arrowDistFrom, distance, txtDist);
}

}  // namespace tarvelo
