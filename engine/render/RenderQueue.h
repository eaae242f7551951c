#pragma once
// What one camera draws this frame, without any GL: the active mesh renderers on the camera's
// layers whose bounds touch its view volume, grouped into batches of one mesh and one texture
// (each batch is one instanced draw), transparent ones apart and ordered back to front, plus
// the blob shadows and 3D texts in view.
#include <cstddef>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/MeshKind.h"
#include "engine/render/TextureKind.h"

namespace tarvelo {

class Camera;
class GameObject;
class MeshRenderer;
class Text3D;

struct DrawInstance {
  glm::mat4 model{1.0f};
  const MeshRenderer* renderer = nullptr;
  float depth = 0;  // distance along the camera's view, for ordering
};

struct DrawBatch {
  MeshKind mesh = MeshKind::Box;
  TextureKind texture = TextureKind::None;
  // Round meshes small on screen are drawn with fewer segments (0 full detail, up to
  // kDetailLevels - 1), since their vertices cost a software renderer more than the few
  // pixels they cover.
  int detail = 0;
  // Instances whose placement mirrors them (a negative scale, a right-hand wheel made from a
  // left-hand one): their triangles wind the other way on screen.
  bool mirrored = false;
  std::vector<DrawInstance> instances;
};

// The detail levels of round meshes, by the share of the view's half-height the bounding
// radius covers: full from kDetailShares[0] up, the next level from kDetailShares[1], the
// last below. (0.04 is about 7 pixels of radius at 360 rows, 14 at 720.)
constexpr int kDetailLevels = 3;
constexpr float kDetailShares[kDetailLevels - 1] = {0.12f, 0.04f};

struct BlobShadow {
  glm::mat4 model{1.0f};  // places a unit quad in XZ (facing +Y) on the ground
  float strength = 1;     // 0..1, fades as the object rises above the ground
};

struct RenderStats {
  size_t considered = 0;  // active renderers on the camera's layers
  size_t culled = 0;      // outside the view volume
  size_t drawn = 0;
  size_t batches = 0;     // instanced draws, opaque and transparent
};

// Local bounds of each primitive mesh (computed once from the generated meshes).
const BoundingSphere& MeshBounds(MeshKind kind);
glm::vec3 MeshBoundsMin(MeshKind kind);
glm::vec3 MeshBoundsMax(MeshKind kind);

// The ground height below a point, or false when there is none within reach. The windowed
// application answers it with a physics ray; without one, shadows sit at the object's base.
using GroundProbe = std::function<bool(const glm::vec3& from, const GameObject& self, float& groundY)>;

// Where the blob of an object with these world bounds lies: centred under it, its size the
// footprint times `scale`, fading out over `fadeHeight` of height above the ground.
BlobShadow PlaceBlobShadow(const glm::vec3& boundsMin, const glm::vec3& boundsMax, float groundY, float scale,
                           float fadeHeight = 3.0f);

class RenderQueue {
 public:
  // Collects what `camera` sees. The camera's own aspect (from the screen size) is used.
  void Build(const Camera& camera, const GroundProbe& ground = nullptr);
  // The same for any view-projection matrix, layer mask and eye (for tests and tools).
  void Build(const glm::mat4& viewProjection, const glm::vec3& eye, const glm::vec3& forward, int cullingMask,
             const GroundProbe& ground = nullptr);
  // Batches a given set of renderers on every layer, without shadows or texts (a picture of a
  // template, whose objects are in no live scene).
  void BuildFrom(const std::vector<const MeshRenderer*>& parts, const glm::mat4& viewProjection, const glm::vec3& eye,
                 const glm::vec3& forward);

  // Batches by their nearest instance, each near to far; then batches of ground planes, the
  // highest first and each from the top layer down.
  const std::vector<DrawBatch>& Opaque() const { return opaque_; }
  // Back to front; neighbours of the same mesh and texture share a batch.
  const std::vector<DrawBatch>& Transparent() const { return transparent_; }
  const std::vector<BlobShadow>& Shadows() const { return shadows_; }
  const std::vector<const Text3D*>& Texts() const { return texts_; }
  const RenderStats& Stats() const { return stats_; }

 private:
  template <class List>
  void Collect(const List& renderers, const glm::mat4& viewProjection, const glm::vec3& eye, const glm::vec3& forward,
               int cullingMask, const GroundProbe& ground, bool shadows = true);

  void OrderOpaque();

  std::vector<DrawBatch> opaque_;
  std::vector<DrawBatch> transparent_;
  std::vector<BlobShadow> shadows_;
  std::vector<const Text3D*> texts_;
  std::vector<DrawInstance> transparentItems_;
  RenderStats stats_;
};

}  // namespace tarvelo
