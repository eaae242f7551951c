#pragma once
// Generated triangle meshes of the primitive kinds, on the CPU (the renderer uploads them).
// Triangles wind so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshKind.h"

namespace tarvelo {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  // Centre and radius of a sphere holding every vertex, for culling.
  glm::vec3 boundsCenter{0};
  float boundsRadius = 0;
  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};
};

// `segments` is the number of steps round a circle (at least 3); box, plane and ramp ignore it.
MeshData BuildMesh(MeshKind kind, int segments = 24);

}  // namespace tarvelo
