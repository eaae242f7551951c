#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tarvelo {

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  explicit Builder(MeshData& mesh) : mesh_(mesh) {}

  uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    mesh_.vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }

  // Adds a triangle wound outwards (towards its vertices' normals); drops degenerate ones,
  // such as the slivers at a sphere's poles.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_.vertices;
    const glm::vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(cross, cross) < 1e-12f) return;
    const glm::vec3 outward = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(cross, outward) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat quad centred at `center` with normal `n`; `up` is the texture's v direction.
  void Face(const glm::vec3& center, const glm::vec3& n, const glm::vec3& up, float width, float height) {
    const glm::vec3 u = glm::cross(up, n) * (width * 0.5f);
    const glm::vec3 v = up * (height * 0.5f);
    Quad(Vertex(center - u - v, n, {0, 0}), Vertex(center + u - v, n, {1, 0}),
         Vertex(center + u + v, n, {1, 1}), Vertex(center - u + v, n, {0, 1}));
  }

  // A ring of quads round an axis between two (along, radius) profile points.
  // `place` maps (angle, along, radius) to a point; `normalAt` gives the normal there.
  void Band(int segments, float along0, float r0, float along1, float r1, float v0, float v1,
            const std::function<glm::vec3(float, float, float)>& place, float turn = 1, bool inward = false) {
    // Normal of the profile segment in the (along, radial) plane, pointing away from the axis.
    glm::vec2 d(along1 - along0, r1 - r0);
    glm::vec2 pn = glm::normalize(glm::vec2(-d.y, d.x));
    if (pn.y < 0 || (pn.y == 0 && pn.x * (along0 + along1) < 0)) pn = -pn;
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    for (int i = 0; i <= segments; ++i) {
      const float a = turn * 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      const glm::vec3 radial = place(a, 0, 1);
      const glm::vec3 axis = place(a, 1, 0);
      const glm::vec3 n = (radial * pn.y + axis * pn.x) * (inward ? -1.0f : 1.0f);
      Vertex(place(a, along0, r0), n, {u, v0});
      Vertex(place(a, along1, r1), n, {u, v1});
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t k = first + static_cast<uint32_t>(2 * i);
      Quad(k, k + 1, k + 3, k + 2);
    }
  }

  // A disc closing a revolved shape at `along`, facing `n`.
  void Disc(int segments, float along, float r, const glm::vec3& n,
            const std::function<glm::vec3(float, float, float)>& place) {
    const uint32_t center = Vertex(place(0, along, 0), n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    for (int i = 0; i <= segments; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      Vertex(place(a, along, r), n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
      Triangle(center, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
    }
  }

  // A flat ring between radii r0 < r1 at `along`, facing `n`, over `turn` of a full circle.
  void Ring(int segments, float along, float r0, float r1, const glm::vec3& n,
            const std::function<glm::vec3(float, float, float)>& place, float turn = 1) {
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    for (int i = 0; i <= segments; ++i) {
      const float a = turn * 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const glm::vec2 c(std::cos(a), std::sin(a));
      Vertex(place(a, along, r0), n, glm::vec2(0.5f) + c * (0.5f * r0 / r1));
      Vertex(place(a, along, r1), n, glm::vec2(0.5f) + c * 0.5f);
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t k = first + static_cast<uint32_t>(2 * i);
      Quad(k, k + 1, k + 3, k + 2);
    }
  }

  // A flat convex polygon, its corners in order round it; the normal is worked out from them,
  // pointing away from `inside`.
  void Polygon(std::initializer_list<glm::vec3> corners, const glm::vec3& inside) {
    std::vector<glm::vec3> p(corners);
    glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    if (glm::dot(n, p[0] - inside) < 0) n = -n;
    // Texture coordinates from the two axes the face spreads over most.
    const glm::vec3 an = glm::abs(n);
    const int drop = an.x >= an.y && an.x >= an.z ? 0 : (an.y >= an.z ? 1 : 2);
    const int u = drop == 0 ? 2 : 0, v = drop == 1 ? 2 : 1;
    std::vector<uint32_t> ids;
    for (const glm::vec3& c : p) ids.push_back(Vertex(c, n, {c[u] + 0.5f, c[v] + 0.5f}));
    for (size_t i = 1; i + 1 < ids.size(); ++i) Triangle(ids[0], ids[i], ids[i + 1]);
  }

  // Latitude rings; rings in the upper half are raised by `stretch`, the lower ones lowered,
  // which turns a sphere into a capsule with a straight middle of 2 * stretch.
  void Sphere(int segments, float radius, float stretch) {
    const int stacks = std::max(2, segments / 2 + (segments / 2) % 2);
    std::vector<std::pair<float, float>> rings;  // (theta, y offset)
    for (int j = 0; j <= stacks; ++j) {
      const float theta = kPi * static_cast<float>(j) / static_cast<float>(stacks);
      if (stretch > 0 && j == stacks / 2) {
        rings.push_back({theta, stretch});
        rings.push_back({theta, -stretch});
      } else {
        rings.push_back({theta, j < stacks / 2 ? stretch : -stretch});
      }
    }
    const float height = 2 * (radius + stretch);
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    const int columns = segments + 1;
    for (auto [theta, offset] : rings) {
      for (int i = 0; i <= segments; ++i) {
        const float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        const glm::vec3 p = n * radius + glm::vec3(0, offset, 0);
        Vertex(p, n, {static_cast<float>(i) / static_cast<float>(segments), 0.5f - p.y / height});
      }
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
      for (int i = 0; i < segments; ++i) {
        const uint32_t a = first + static_cast<uint32_t>(static_cast<int>(r) * columns + i);
        const uint32_t b = a + static_cast<uint32_t>(columns);
        Quad(a, a + 1, b + 1, b);
      }
    }
  }

 private:
  MeshData& mesh_;
};

glm::vec3 AroundY(float angle, float along, float radius) {
  return {radius * std::cos(angle), along, radius * std::sin(angle)};
}
glm::vec3 AroundX(float angle, float along, float radius) {
  return {along, radius * std::cos(angle), radius * std::sin(angle)};
}

void Box(Builder& b) {
  const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  b.Face(x * 0.5f, x, y, 1, 1);
  b.Face(-x * 0.5f, -x, y, 1, 1);
  b.Face(z * 0.5f, z, y, 1, 1);
  b.Face(-z * 0.5f, -z, y, 1, 1);
  b.Face(y * 0.5f, y, z, 1, 1);
  b.Face(-y * 0.5f, -y, z, 1, 1);
}

void Ramp(Builder& b) {
  const glm::vec3 y(0, 1, 0), z(0, 0, 1);
  b.Face(-y * 0.5f, -y, z, 1, 1);  // floor
  b.Face(z * 0.5f, z, y, 1, 1);    // back wall
  // The slope from the front bottom edge to the back top edge.
  const glm::vec3 n = glm::normalize(glm::vec3(0, 1, -1));
  b.Quad(b.Vertex({-0.5f, -0.5f, -0.5f}, n, {0, 0}), b.Vertex({0.5f, -0.5f, -0.5f}, n, {1, 0}),
         b.Vertex({0.5f, 0.5f, 0.5f}, n, {1, 1}), b.Vertex({-0.5f, 0.5f, 0.5f}, n, {0, 1}));
  for (float side : {-0.5f, 0.5f}) {
    const glm::vec3 sn(side * 2, 0, 0);
    b.Triangle(b.Vertex({side, -0.5f, -0.5f}, sn, {0, 0}), b.Vertex({side, -0.5f, 0.5f}, sn, {1, 0}),
               b.Vertex({side, 0.5f, 0.5f}, sn, {1, 1}));
  }
}

void Wheel(Builder& b, int segments) {
  constexpr float kHalfWidth = 0.25f, kRadius = 0.5f, kBevel = 0.05f, kSideRadius = kRadius - kBevel;
  b.Band(segments, -kHalfWidth, kSideRadius, -kHalfWidth + kBevel, kRadius, 0, 0.1f, AroundX);
  b.Band(segments, -kHalfWidth + kBevel, kRadius, kHalfWidth - kBevel, kRadius, 0.1f, 0.9f, AroundX);
  b.Band(segments, kHalfWidth - kBevel, kRadius, kHalfWidth, kSideRadius, 0.9f, 1, AroundX);
  b.Disc(segments, kHalfWidth, kSideRadius, {1, 0, 0}, AroundX);
  b.Disc(segments, -kHalfWidth, kSideRadius, {-1, 0, 0}, AroundX);
}

// A box with its edges and corners cut off by `bevel`, so light runs round them.
void RoundedBox(Builder& b, float bevel) {
  const float in = 0.5f - bevel;
  auto point = [](int axis, float along, int a1, float v1, int a2, float v2) {
    glm::vec3 p(0);
    p[axis] = along;
    p[a1] = v1;
    p[a2] = v2;
    return p;
  };
  const glm::vec3 centre(0);
  for (int axis = 0; axis < 3; ++axis) {
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    for (float s : {-0.5f, 0.5f}) {
      b.Polygon({point(axis, s, a1, -in, a2, -in), point(axis, s, a1, in, a2, -in), point(axis, s, a1, in, a2, in),
                 point(axis, s, a1, -in, a2, in)},
                centre);
      // The cut edge between this face and the next axis' faces, running along a2.
      for (float t : {-1.0f, 1.0f}) {
        const float sa = s * 2 * in;  // this face's side of the cut, on the neighbour's plane
        b.Polygon({point(axis, s, a1, t * in, a2, -in), point(axis, s, a1, t * in, a2, in),
                   point(axis, sa, a1, t * 0.5f, a2, in), point(axis, sa, a1, t * 0.5f, a2, -in)},
                  centre);
      }
    }
  }
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      for (float z : {-1.0f, 1.0f}) {
        b.Polygon({{x * 0.5f, y * in, z * in}, {x * in, y * 0.5f, z * in}, {x * in, y * in, z * 0.5f}}, centre);
      }
    }
  }
}

// A tyre: the tread with rounded shoulders and two side walls, open in the middle (radius
// kInner) so a rim placed inside shows. Axle along X like the wheel.
void Tyre(Builder& b, int segments) {
  constexpr float kHalfWidth = 0.25f, kRadius = 0.5f, kBevel = 0.06f, kSide = kRadius - kBevel, kInner = 0.31f;
  b.Band(segments, -kHalfWidth, kSide, -kHalfWidth + kBevel, kRadius, 0, 0.1f, AroundX);
  b.Band(segments, -kHalfWidth + kBevel, kRadius, kHalfWidth - kBevel, kRadius, 0.1f, 0.9f, AroundX);
  b.Band(segments, kHalfWidth - kBevel, kRadius, kHalfWidth, kSide, 0.9f, 1, AroundX);
  b.Ring(segments, kHalfWidth, kInner, kSide, {1, 0, 0}, AroundX);
  b.Ring(segments, -kHalfWidth, kInner, kSide, {-1, 0, 0}, AroundX);
}

// A cabin: the unit box's floor, narrowing to a roof set back from the front (a sloped
// windscreen towards +Z) and less from the back.
void Taper(Builder& b) {
  constexpr float kRoofX = 0.42f, kRoofFront = 0.16f, kRoofBack = -0.3f;
  const glm::vec3 f0(-0.5f, -0.5f, 0.5f), f1(0.5f, -0.5f, 0.5f), r0(-0.5f, -0.5f, -0.5f), r1(0.5f, -0.5f, -0.5f);
  const glm::vec3 tf0(-kRoofX, 0.5f, kRoofFront), tf1(kRoofX, 0.5f, kRoofFront);
  const glm::vec3 tr0(-kRoofX, 0.5f, kRoofBack), tr1(kRoofX, 0.5f, kRoofBack);
  const glm::vec3 inside(0, 0, -0.05f);
  b.Polygon({r0, r1, f1, f0}, inside);      // floor
  b.Polygon({tr0, tf0, tf1, tr1}, inside);  // roof
  b.Polygon({f0, f1, tf1, tf0}, inside);    // windscreen
  b.Polygon({r1, r0, tr0, tr1}, inside);    // rear window
  b.Polygon({r0, f0, tf0, tr0}, inside);    // left side
  b.Polygon({f1, r1, tr1, tf1}, inside);    // right side
}

// A wheel arch: the upper half of a hollow cylinder round the X axis (outer radius 0.5, the
// opening 0.4), as wide as the unit box.
void Arch(Builder& b, int segments) {
  constexpr float kInner = 0.4f;
  const int half = std::max(2, segments / 2);
  auto upper = [](float angle, float along, float radius) { return AroundX(angle - kPi / 2, along, radius); };
  b.Band(half, -0.5f, 0.5f, 0.5f, 0.5f, 0, 1, upper, 0.5f);
  b.Band(half, -0.5f, kInner, 0.5f, kInner, 0, 1, upper, 0.5f, true);
  b.Ring(half, 0.5f, kInner, 0.5f, {1, 0, 0}, upper, 0.5f);
  b.Ring(half, -0.5f, kInner, 0.5f, {-1, 0, 0}, upper, 0.5f);
}

void ComputeBounds(MeshData& mesh) {
  if (mesh.vertices.empty()) return;
  glm::vec3 lo = mesh.vertices.front().position, hi = lo;
  for (const MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  mesh.boundsMin = lo;
  mesh.boundsMax = hi;
  mesh.boundsCenter = (lo + hi) * 0.5f;
  float r2 = 0;
  for (const MeshVertex& v : mesh.vertices) {
    const glm::vec3 d = v.position - mesh.boundsCenter;
    r2 = std::max(r2, glm::dot(d, d));
  }
  mesh.boundsRadius = std::sqrt(r2);
}

}  // namespace

MeshData BuildMesh(MeshKind kind, int segments) {
  segments = std::max(3, segments);
  MeshData mesh;
  Builder b(mesh);
  switch (kind) {
    case MeshKind::Box: Box(b); break;
    case MeshKind::Plane: b.Face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1); break;
    case MeshKind::Ramp: Ramp(b); break;
    case MeshKind::Cylinder:
      b.Band(segments, -0.5f, 0.5f, 0.5f, 0.5f, 0, 1, AroundY);
      b.Disc(segments, 0.5f, 0.5f, {0, 1, 0}, AroundY);
      b.Disc(segments, -0.5f, 0.5f, {0, -1, 0}, AroundY);
      break;
    case MeshKind::Sphere: b.Sphere(segments, 0.5f, 0); break;
    case MeshKind::Capsule: b.Sphere(segments, 0.5f, 0.5f); break;
    case MeshKind::Wheel: Wheel(b, segments); break;
    case MeshKind::RoundedBox: RoundedBox(b, 0.12f); break;
    case MeshKind::Tyre: Tyre(b, segments); break;
    case MeshKind::Taper: Taper(b); break;
    case MeshKind::Arch: Arch(b, segments); break;
  }
  ComputeBounds(mesh);
  return mesh;
}

}  // namespace tarvelo
