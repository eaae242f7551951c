#pragma once
// Draws one primitive mesh at its object's placement with a material. A blob shadow is a soft
// dark disc laid on the ground under the object (cars, characters, props).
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
  bool blobShadow = false;
  // Size of the blob relative to the object's footprint.
  float blobShadowScale = 1.2f;
};

}  // namespace tarvelo
