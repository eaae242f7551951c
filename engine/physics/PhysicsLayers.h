#pragma once
// Names physics layers and says which layers meet, from scene data: a scene that needs a layer
// of its own (a sensor's, a zone's that meets only the walking figure) declares it here. Put it
// first in the scene: it acts when it is created.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace tarvelo {

struct PhysicsLayer {
  int index = 0;  // 0..31
  std::string name;
  std::vector<std::string> meetsOnly;  // when given: collides and touches these layers only
};

class PhysicsLayers : public Component {
  TARVELO_COMPONENT(PhysicsLayers)
 public:
  std::vector<PhysicsLayer> layers;

  void OnCreated() override;
};

}  // namespace tarvelo
