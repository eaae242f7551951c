/*
 * Measures an object by carrying the eight corners of each drawn mesh's local box into the
 * object's own frame and growing one box round them. The local boxes are worked out once per mesh
 * kind and kept, so later calls pay only for the corner transforms.
 */
#include "kits/vehicle/Bounds.h"

#include <algorithm>
#include <array>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

namespace tarvelo {
namespace {

struct LocalBox {
  glm::vec3 min, max;
};

const LocalBox& BoxOf(MeshKind kind) {
  static const std::array<LocalBox, kMeshKindCount> boxes = [] {
    std::array<LocalBox, kMeshKindCount> out{};
    for (int k = 0; k < kMeshKindCount; ++k) {
      const MeshData mesh = BuildMesh(static_cast<MeshKind>(k), 12);
      out[static_cast<size_t>(k)] = {mesh.boundsMin, mesh.boundsMax};
    }
    return out;
  }();
  // An out-of-range kind is pulled to the nearest valid one, so the index stays inside the array.
  const int k = std::clamp(static_cast<int>(kind), 0, kMeshKindCount - 1);
  return boxes[static_cast<size_t>(k)];
}

}  // namespace

float MaxBoundsExtent(GameObject& object) {
  constexpr float kBig = std::numeric_limits<float>::max();
  glm::vec3 lo(kBig), hi(-kBig);
  bool any = false;
  // Along the object's own axes, in world units: a wheel measures its radius however the car
  // is turned and however far it has rolled.
  const Transform& frame = object.transform();
  // Takes out position and rotation but not scale, so the object's own scale counts: a box from
  // -0.5 to 0.5 scaled by 2 measures 1.
  const glm::mat4 toFrame = glm::inverse(glm::translate(glm::mat4(1.0f), frame.Position()) * glm::mat4_cast(frame.Rotation()));
  for (MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>()) {
    const LocalBox& box = BoxOf(r->mesh);
    const glm::mat4 m = toFrame * r->transform().LocalToWorld();
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                            (corner & 4) ? box.max.z : box.min.z);
      // This point is in the object's frame, not in world axes.
      const glm::vec3 world = glm::vec3(m * glm::vec4(local, 1.0f));
      lo = glm::min(lo, world);
      hi = glm::max(hi, world);
    }
    any = true;
  }
  // With no renderer, lo and hi still hold their start values and would give a meaningless size.
  if (!any) return 0;
  const glm::vec3 half = (hi - lo) * 0.5f;
  return std::max({half.x, half.y, half.z});
}

}  // namespace tarvelo
