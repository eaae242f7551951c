/*
 * Picks which active cameras draw and converts between world space and screen pixels. Main and
 * DrawOrder read the list that the activation hooks fill. The conversions combine PixelViewport
 * with the view-projection matrix, so they depend on one static screen size, and a result holds
 * only until SetScreenSize changes it. ScreenToWorldPoint builds on ScreenPointToRay, which undoes
 * the projection by inverting the same matrix.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tarvelo {

namespace {
int g_screenWidth = 1280;
int g_screenHeight = 720;

glm::vec4 PixelViewport(const Camera& camera) {
  const float w = static_cast<float>(g_screenWidth);
  const float h = static_cast<float>(g_screenHeight);
  return {camera.rect.x * w, camera.rect.y * h, camera.rect.z * w, camera.rect.w * h};
}
}  // namespace

Camera* Camera::Main() {
  Camera* best = nullptr;
  bool bestTagged = false;
  for (Camera* c : Active()) {
    const bool tagged = c->gameObject().CompareTag("MainCamera");
    // A tagged camera beats an untagged one whatever their depths; otherwise the lower depth wins,
    // and a tie keeps the one listed earlier.
    if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->depth < best->depth)) {
      best = c;
      bestTagged = tagged;
    }
  }
  return best;
}

bool Camera::CoversScreen() const {
  return clearFlags != ClearFlags::DepthOnly && rect.x <= 0 && rect.y <= 0 && rect.x + rect.z >= 1 &&
         rect.y + rect.w >= 1;
}

std::vector<Camera*> Camera::DrawOrder() {
  std::vector<Camera*> cameras(Active().begin(), Active().end());
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Searches back from the last camera drawn and stops before index 0, which has nothing ahead of
  // it to drop. If the second of three covers the screen, the first is erased and two remain.
  for (size_t i = cameras.size(); i-- > 1;) {
    if (cameras[i]->CoversScreen()) {
      cameras.erase(cameras.begin(), cameras.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return cameras;
}

float Camera::Aspect() const {
  const glm::vec4 vp = PixelViewport(*this);
  return vp.w > 0 ? vp.z / vp.w : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Only position and rotation go in, so the object's scale does not distort the view.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  const glm::mat4 mirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  return mirrorZ * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float nearPlane = nearClipPlane > 0 ? nearClipPlane : 0.01f;
  // Keeps the depth range from being empty or inverted: near 0.3 with far 0.2 gives a far plane of
  // 1.3.
  const float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane + 1;
  return glm::perspective(glm::radians(fieldOfView), Aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1);
  const glm::vec4 vp = PixelViewport(*this);
  const float w = clip.w != 0 ? clip.w : 1e-6f;
  const glm::vec2 ndc(clip.x / w, clip.y / w);
  const float distance = glm::dot(world - transform().Position(), transform().Forward());
  return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.z, vp.y + (ndc.y * 0.5f + 0.5f) * vp.w, distance};
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
  const glm::vec4 vp = PixelViewport(*this);
  const glm::vec2 ndc((screen.x - vp.x) / vp.z * 2 - 1, (screen.y - vp.y) / vp.w * 2 - 1);
  const glm::mat4 inv = glm::inverse(ViewProjection());
  glm::vec4 n = inv * glm::vec4(ndc, -1, 1);
  glm::vec4 f = inv * glm::vec4(ndc, 1, 1);
  const glm::vec3 nearPoint = glm::vec3(n) / n.w;
  const glm::vec3 farPoint = glm::vec3(f) / f.w;
  origin = nearPoint;
  direction = glm::normalize(farPoint - nearPoint);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  glm::vec3 origin, direction;
  ScreenPointToRay(glm::vec2(screen), origin, direction);
  const glm::vec3 eye = transform().Position();
  const glm::vec3 forward = transform().Forward();
  const float along = glm::dot(direction, forward);
  // The depth is measured along forward, so a slanted ray must run further: with along at 0.5, a
  // depth of 10 needs 20 units.
  return eye + direction * (along > 1e-6f ? screen.z / along : 0.0f);
}

void Camera::SetScreenSize(int width, int height) {
  // A zero or negative size keeps the previous value, checked separately for each dimension.
  if (width > 0) g_screenWidth = width;
  if (height > 0) g_screenHeight = height;
}
int Camera::ScreenWidth() { return g_screenWidth; }
int Camera::ScreenHeight() { return g_screenHeight; }

}  // namespace tarvelo
