#pragma once
// Text drawn in the world: number plates, price labels. The text lies in the object's XY plane,
// reading along +X and facing -Z (towards a viewer in front of the object), centred on the
// object unless aligned otherwise; `size` is the height of a capital letter in world units.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/render/ActiveList.h"

namespace tarvelo {

class Text3D : public Component {
  TARVELO_COMPONENT(Text3D)
  TARVELO_ACTIVE_LISTED(Text3D)

 public:
  enum class Alignment { Left, Center, Right };

  std::string text;
  Color color{1, 1, 1, 1};
  float size = 0.25f;
  Alignment alignment = Alignment::Center;
  // Turns to face the camera (price labels) instead of keeping the object's facing.
  bool billboard = false;

  void SetText(const std::string& value) { text = value; }
};

}  // namespace tarvelo
