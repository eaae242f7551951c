#pragma once
// The on-screen arrow that points from the car towards the current goal, with an optional
// distance read-out. Other components point it by setting `destination`, `source` and
// `arrowDistFrom`, and show or hide its object.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tarvelo {

class DirectionArrow : public Component {
  TARVELO_COMPONENT(DirectionArrow)
 public:
  static SingleInstance<DirectionArrow> ins;

  Handle<Image> arrow;
  Handle<Transform> source;
  Handle<Transform> destination;
  Handle<Transform> arrowDistFrom;
  bool distance = false;
  Handle<Text> txtDist;
  std::string unit;  // after the distance: " m"

  void OnCreated() override;
  void OnFrame() override;

  float Rotation() const { return rot; }
  float Distance() const { return dist; }

 private:
  glm::vec3 dir{0};
  float dist = 0;
  float rot = 0;
};

}  // namespace tarvelo
