#pragma once
// The scene's lighting surroundings: ambient light from the sky above and the ground below,
// the sky colour cameras clear to, and linear distance fog. The first active one is used.
#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/render/ActiveList.h"

namespace tarvelo {

class Environment : public Component {
  TARVELO_COMPONENT(Environment)
  TARVELO_ACTIVE_LISTED(Environment)

 public:
  Color ambientColor{0.42f, 0.45f, 0.50f, 1};  // light from above
  Color groundColor{0.25f, 0.24f, 0.22f, 1};   // light from below
  Color skyColor{0.55f, 0.72f, 0.90f, 1};
  bool fog = true;
  Color fogColor{0.70f, 0.78f, 0.86f, 1};
  float fogStart = 80;
  float fogEnd = 400;

  // The scene's environment, or the defaults when the scene has none.
  static const Environment& Current();
};

}  // namespace tarvelo
