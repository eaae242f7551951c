#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Text3D.h"

namespace tarvelo {

namespace {

// The sphere serves culling and the choice of detail; the box serves shadow footprints and picture
// framing.
struct KindBounds {
  BoundingSphere sphere;
  glm::vec3 lo{0}, hi{0};
};

// The first call generates the full-detail mesh of each kind and keeps only its bounds. The enum
// value is the index, so the enumerators must stay consecutive from 0 and kMeshKindCount must
// match them.
const KindBounds& BoundsOf(MeshKind kind) {
  static const std::array<KindBounds, kMeshKindCount> all = [] {
    std::array<KindBounds, kMeshKindCount> out{};
    for (int i = 0; i < kMeshKindCount; ++i) {
      const MeshData mesh = BuildMesh(static_cast<MeshKind>(i));
      out[static_cast<size_t>(i)] = {{mesh.boundsCenter, mesh.boundsRadius}, mesh.boundsMin, mesh.boundsMax};
    }
    return out;
  }();
  return all[static_cast<size_t>(kind)];
}

// World-space box around a local box carried through a placement.
void WorldBox(const glm::mat4& m, const glm::vec3& lo, const glm::vec3& hi, glm::vec3& outLo, glm::vec3& outHi) {
  const glm::vec3 center = glm::vec3(m * glm::vec4((lo + hi) * 0.5f, 1));
  const glm::vec3 half = (hi - lo) * 0.5f;
  // Absolute values of the axes add up the furthest reach in each world direction, as if all eight
  // corners had been tried. A unit box turned 45 degrees about Y reaches 0.354 + 0.354 = 0.707
  // along x.
  const glm::vec3 extent = glm::abs(glm::vec3(m[0])) * half.x + glm::abs(glm::vec3(m[1])) * half.y +
                           glm::abs(glm::vec3(m[2])) * half.z;
  outLo = center - extent;
  outHi = center + extent;
}

// The range is tested before the shift because shifting by 32 or more is undefined.
bool OnLayers(const GameObject& o, int mask) {
  return o.layer >= 0 && o.layer < 32 && ((static_cast<unsigned>(mask) >> o.layer) & 1u) != 0;
}

using BatchSlots = std::array<int, kMeshKindCount * kTextureKindCount * kDetailLevels * 2>;

// The determinant is negative when an odd number of axes is flipped: scale (-1, 1, 1) mirrors,
// (-1, -1, 1) is only a rotation.
bool Mirrors(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0; }

// Appends to the batch of this mesh, texture, detail and winding, creating it on first use;
// `slot` maps them to a batch index for this build.
void AddOpaque(std::vector<DrawBatch>& batches, BatchSlots& slot, MeshKind mesh, TextureKind texture, int detail,
               const DrawInstance& item) {
  const bool mirrored = Mirrors(item.model);
  // The four values form one mixed-radix number, so no two combinations share a slot. Mesh 0,
  // texture 1, detail 2, mirrored gives ((0 + 1) * 3 + 2) * 2 + 1 = 11.
  const int key =
      ((static_cast<int>(mesh) * kTextureKindCount + static_cast<int>(texture)) * kDetailLevels + detail) * 2 +
      (mirrored ? 1 : 0);
  // Slots hold indices rather than pointers because push_back may move the batches. The reference
  // is into `slot`, which does not grow.
  int& index = slot[static_cast<size_t>(key)];
  if (index < 0) {
    index = static_cast<int>(batches.size());
    batches.push_back({mesh, texture, detail, mirrored, {}});
  }
  batches[static_cast<size_t>(index)].instances.push_back(item);
}

// The detail level of a mesh whose bounding radius times the focal length is `size` at
// `depth` along the view.
int DetailOf(MeshKind mesh, float size, float depth) {
  if (!IsRound(mesh)) return 0;
  // Multiplying the share by the depth avoids a division, and a depth of zero or less keeps full
  // detail. With size 0.5 at depth 10, 0.5 is below 1.2 but not below 0.4, so the level is 1.
  int level = 0;
  while (level < kDetailLevels - 1 && size < kDetailShares[level] * depth) ++level;
  return level;
}

}  // namespace

const BoundingSphere& MeshBounds(MeshKind kind) { return BoundsOf(kind).sphere; }
glm::vec3 MeshBoundsMin(MeshKind kind) { return BoundsOf(kind).lo; }
glm::vec3 MeshBoundsMax(MeshKind kind) { return BoundsOf(kind).hi; }

BlobShadow PlaceBlobShadow(const glm::vec3& lo, const glm::vec3& hi, float groundY, float scale, float fadeHeight) {
  const glm::vec3 center = (lo + hi) * 0.5f;
  // The minimum keeps a flat or empty footprint from collapsing the quad to zero width; the length
  // is treated alike.
  const float width = std::max(hi.x - lo.x, 0.01f) * scale;
  const float length = std::max(hi.z - lo.z, 0.01f) * scale;
  const float height = std::max(0.0f, lo.y - groundY);
  BlobShadow blob;
  // Just above the ground so it does not fight with it for depth.
  blob.model = glm::mat4(1.0f);
  blob.model[0][0] = width;
  blob.model[2][2] = length;
  blob.model[3] = glm::vec4(center.x, groundY + 0.02f, center.z, 1);
  // An object 0.75 above the ground with a fade height of 3 gets strength 0.75. A fade height of
  // zero or less turns fading off and avoids dividing by zero.
  blob.strength = fadeHeight > 0 ? std::clamp(1.0f - height / fadeHeight, 0.0f, 1.0f) : 1.0f;
  return blob;
}

void RenderQueue::Build(const Camera& camera, const GroundProbe& ground) {
  const Transform& t = camera.transform();
  Build(camera.ViewProjection(), t.Position(), t.Forward(), camera.cullingMask, ground);
}

void RenderQueue::Build(const glm::mat4& viewProjection, const glm::vec3& eye, const glm::vec3& forward,
                        int cullingMask, const GroundProbe& ground) {
  // This has to run before the text loop, since it clears texts_ along with the other lists.
  Collect(MeshRenderer::Active(), viewProjection, eye, forward, cullingMask, ground);
  const Frustum frustum = Frustum::FromMatrix(viewProjection);
  for (const Text3D* text : Text3D::Active()) {
    const GameObject& o = text->gameObject();
    if (!OnLayers(o, cullingMask) || text->text.empty()) continue;
    const glm::mat4& model = text->transform().LocalToWorld();
    // A sphere round the whole line: about 0.7 capitals wide per character.
    const float halfWidth = 0.4f * text->size * static_cast<float>(text->text.size());
    if (frustum.Intersects(TransformSphere({{0, 0, 0}, halfWidth + text->size}, model))) texts_.push_back(text);
  }
}

void RenderQueue::BuildFrom(const std::vector<const MeshRenderer*>& parts, const glm::mat4& viewProjection,
                            const glm::vec3& eye, const glm::vec3& forward) {
  // A mask of -1 has every bit set, so layers 0 to 31 all pass.
  Collect(parts, viewProjection, eye, forward, -1, nullptr, false);
}

// The order that lets the depth test reject hidden pixels before they are shaded: batches by
// their nearest instance and each near to far; then the ground planes, after everything
// standing on them, the top layer first (a road before the ground it lies on, a pavement
// before the road it meets), near to far within a layer.
void RenderQueue::OrderOpaque() {
  const auto height = [](const DrawInstance& i) { return i.model[3][1]; };
  for (DrawBatch& b : opaque_) {
    if (b.mesh == MeshKind::Plane) {
      std::sort(b.instances.begin(), b.instances.end(), [&](const DrawInstance& a, const DrawInstance& c) {
        return height(a) != height(c) ? height(a) > height(c) : a.depth < c.depth;
      });
    } else {
      std::sort(b.instances.begin(), b.instances.end(),
                [](const DrawInstance& a, const DrawInstance& c) { return a.depth < c.depth; });
    }
  }
  std::stable_sort(opaque_.begin(), opaque_.end(), [&](const DrawBatch& a, const DrawBatch& b) {
    const bool groundA = a.mesh == MeshKind::Plane, groundB = b.mesh == MeshKind::Plane;
    if (groundA != groundB) return groundB;
    if (groundA) return height(a.instances.front()) > height(b.instances.front());
    return a.instances.front().depth < b.instances.front().depth;
  });
}

template <class List>
void RenderQueue::Collect(const List& renderers, const glm::mat4& viewProjection, const glm::vec3& eye,
                          const glm::vec3& forward, int cullingMask, const GroundProbe& ground, bool shadows) {
  for (DrawBatch& b : opaque_) b.instances.clear();
  opaque_.clear();
  transparent_.clear();
  transparentItems_.clear();
  shadows_.clear();
  texts_.clear();
  stats_ = {};

  const Frustum frustum = Frustum::FromMatrix(viewProjection);
  BatchSlots slot;
  slot.fill(-1);
  // How much of the half-height one metre at one metre's distance fills: the projection's
  // vertical focal length, the length of the clip-space y row (the view only turns it).
  const float focal = glm::length(glm::vec3(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]));

  for (const MeshRenderer* r : renderers) {
    const GameObject& o = r->gameObject();
    if (!OnLayers(o, cullingMask)) continue;
    ++stats_.considered;
    const glm::mat4& model = r->transform().LocalToWorld();
    const KindBounds& kb = BoundsOf(r->mesh);
    const BoundingSphere bounds = TransformSphere(kb.sphere, model);
    if (!frustum.Intersects(bounds)) {
      ++stats_.culled;
      continue;
    }
    const glm::vec3 position(model[3]);
    const DrawInstance item{model, r, glm::dot(position - eye, forward)};
    const Material& m = r->Drawn();
    if (m.color.a < 0.999f) {
      transparentItems_.push_back(item);
    } else {
      AddOpaque(opaque_, slot, r->mesh, m.texture, DetailOf(r->mesh, bounds.radius * focal, item.depth), item);
    }
    ++stats_.drawn;
    if (shadows && r->blobShadow) {
      glm::vec3 lo, hi;
      WorldBox(model, kb.lo, kb.hi, lo, hi);
      float groundY = lo.y;
      if (ground) {
        float probed = 0;
        if (ground(glm::vec3((lo.x + hi.x) * 0.5f, lo.y + 0.05f, (lo.z + hi.z) * 0.5f), o, probed)) groundY = probed;
      }
      const BlobShadow blob = PlaceBlobShadow(lo, hi, std::min(groundY, lo.y), r->blobShadowScale);
      if (blob.strength > 0) shadows_.push_back(blob);
    }
  }

  OrderOpaque();

  std::stable_sort(transparentItems_.begin(), transparentItems_.end(),
                   [](const DrawInstance& a, const DrawInstance& b) { return a.depth > b.depth; });
  for (const DrawInstance& item : transparentItems_) {
    const MeshKind mesh = item.renderer->mesh;
    const TextureKind texture = item.renderer->Drawn().texture;
    const bool mirrored = Mirrors(item.model);
    if (transparent_.empty() || transparent_.back().mesh != mesh || transparent_.back().texture != texture ||
        transparent_.back().mirrored != mirrored) {
      transparent_.push_back({mesh, texture, 0, mirrored, {}});
    }
    transparent_.back().instances.push_back(item);
  }
  stats_.batches = opaque_.size() + transparent_.size();
}

}  // namespace tarvelo
