#pragma once
// A view into the world. Cameras draw in ascending depth; the first one clears the window.
// Projection uses the screen size the renderer last drew at (SetScreenSize).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/render/ActiveList.h"

namespace tarvelo {

class Camera : public Component {
  TARVELO_COMPONENT(Camera)
  TARVELO_ACTIVE_LISTED(Camera)

 public:
  enum class ClearFlags { Sky, SolidColor, DepthOnly };

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  ClearFlags clearFlags = ClearFlags::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  // used by SolidColor
  float depth = 0;
  int cullingMask = -1;                            // bit per object layer
  glm::vec4 rect{0, 0, 1, 1};                      // normalised viewport x, y, width, height

  // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
  static Camera* Main();
  // The cameras to draw, by ascending depth (equal depths in the order they became active).
  // Those a later camera hides entirely (it fills the whole screen and clears it) are left
  // out: a close-up over the showroom costs one view, not two.
  static std::vector<Camera*> DrawOrder();
  // Fills the whole screen and clears what was drawn before it.
  bool CoversScreen() const;

  float Aspect() const;
  // View space is right-handed with the camera looking down -Z (the world's +Z forward is
  // mirrored here).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // Screen points are pixels from the bottom left; z is the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The point `screen.z` in front of the camera through a screen pixel.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // Origin and unit direction of the ray through a screen pixel.
  void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

  static void SetScreenSize(int width, int height);
  static int ScreenWidth();
  static int ScreenHeight();
};

}  // namespace tarvelo
