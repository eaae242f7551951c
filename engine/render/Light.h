#pragma once
// A directional light shining along its object's forward (+Z) axis.
#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/render/ActiveList.h"

namespace tarvelo {

class Light : public Component {
  TARVELO_COMPONENT(Light)
  TARVELO_ACTIVE_LISTED(Light)

 public:
  enum class Type { Directional };

  Type type = Type::Directional;
  Color color{1, 0.96f, 0.89f, 1};
  float intensity = 1;
};

}  // namespace tarvelo
