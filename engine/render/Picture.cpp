/*
 * Turns a template into a camera that frames it. PictureParts walks the object tree for its drawn
 * parts; FramePicture joins their bounds into one world box and sets the camera back until the
 * sphere round that box fits the view. The list holds plain pointers, so the template must outlive
 * it.
 */
#include "engine/render/Picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"

namespace tarvelo {

namespace {

void Collect(GameObject& o, std::vector<const MeshRenderer*>& out) {
  // An inactive object ends the walk here, so its children are skipped even when they are active
  // themselves.
  if (!o.activeSelf()) return;
  for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
    if (r->enabled()) out.push_back(r);
  }
  for (size_t i = 0; i < o.transform().ChildCount(); ++i) Collect(o.transform().Child(i)->gameObject(), out);
}

}  // namespace

std::vector<const MeshRenderer*> PictureParts(GameObject& root) {
  std::vector<const MeshRenderer*> out;
  Collect(root, out);
  return out;
}

bool FramePicture(const Picture& picture, const std::vector<const MeshRenderer*>& parts, PictureCamera& out) {
  constexpr float kBig = std::numeric_limits<float>::max();
  glm::vec3 lo(kBig), hi(-kBig);
  for (const MeshRenderer* r : parts) {
    const glm::mat4& m = r->transform().LocalToWorld();
    const glm::vec3 a = MeshBoundsMin(r->mesh), b = MeshBoundsMax(r->mesh);
    // Each bit picks the low or high side of one axis: corner 5 takes b.x, a.y, b.z. A rotated
    // part can have its extreme at any of the eight.
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
      const glm::vec3 world(m * glm::vec4(local, 1.0f));
      lo = glm::min(lo, world);
      hi = glm::max(hi, world);
    }
  }
  // With no parts the box is still inverted, so this must come before its use; `out` stays
  // untouched.
  if (parts.empty()) return false;
  const glm::vec3 centre = (lo + hi) * 0.5f;
  // The floor keeps the distance above zero when the bounds shrink to a point.
  const float radius = std::max(glm::length(hi - lo) * 0.5f, 1e-3f);
  const float aspect = picture.size.y > 0 ? picture.size.x / picture.size.y : 1.0f;
  const float halfFov = glm::radians(std::clamp(picture.fieldOfView, 5.0f, 120.0f)) * 0.5f;
  // Far enough that the bounding sphere fits the narrower of the two directions.
  const float halfView = std::min(halfFov, std::atan(std::tan(halfFov) * aspect));
  // With a 30 degree view, square picture and zoom 1, this is radius / sin(15), about 3.86 radii;
  // zoom 2 halves it.
  const float distance = radius / std::sin(halfView) / std::max(picture.zoom, 0.05f);
  const float yaw = glm::radians(picture.yaw), pitch = glm::radians(picture.pitch);
  // From the front (+Z) turned towards +X by the yaw, raised by the pitch.
  const glm::vec3 toEye(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  out.eye = centre + toEye * distance;
  out.forward = -toEye;
  // A camera placed as the game's cameras are (+Z forward, +X right, +Y up), so the view has
  // the same handedness and windings as theirs (Camera::ViewMatrix).
  const glm::vec3 worldUp = std::abs(toEye.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Near straight up or down, +Y would be almost parallel to the view and this cross product would
  // vanish, hence the switch to +Z.
  const glm::vec3 right = glm::normalize(glm::cross(worldUp, out.forward));
  const glm::vec3 up = glm::cross(out.forward, right);
  glm::mat4 world(glm::vec4(right, 0), glm::vec4(up, 0), glm::vec4(out.forward, 0), glm::vec4(out.eye, 1));
  // The flip turns +Z forward into the -Z that glm::perspective looks along.
  const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
  const glm::mat4 projection =
      glm::perspective(halfFov * 2, aspect, std::max(distance - radius * 1.5f, 0.01f), distance + radius * 1.5f);
  out.viewProjection = projection * view;
  return true;
}

TARVELO_REGISTER(Picture) {
  TARVELO_FIELDS(source, size, yaw, pitch, fieldOfView, zoom, background);
  t.Range("size", &Picture::size, 1.0f, 2048.0f);
  t.Range("fieldOfView", &Picture::fieldOfView, 1.0f, 179.0f);
}

}  // namespace tarvelo
