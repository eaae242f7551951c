#pragma once
// Draws one primitive mesh at its object's placement with a material: its own, or a shared one
// (a material resource or one made by code) that many renderers draw with. A blob shadow is a
// soft dark disc laid on the ground under the object (cars, characters, props).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/ActiveList.h"
#include "engine/render/Material.h"
#include "engine/render/MeshKind.h"

namespace tarvelo {

class MeshRenderer : public Component {
  TARVELO_COMPONENT(MeshRenderer)
  TARVELO_ACTIVE_LISTED(MeshRenderer)

 public:
  MeshKind mesh = MeshKind::Box;
  Material material;
  // When set, drawn in place of `material`; a copy of the renderer shares it too.
  std::shared_ptr<Material> sharedMaterial;
  bool blobShadow = false;
  // Size of the blob relative to the object's footprint.
  float blobShadowScale = 1.2f;

  // The material drawn: the shared one when set, else the renderer's own.
  const Material& Drawn() const { return sharedMaterial ? *sharedMaterial : material; }
  void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
};

}  // namespace tarvelo
