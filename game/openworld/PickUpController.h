#pragma once
// Shows a random handful of the city's pickups, different ones each run and never one twice.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class PickUpController : public Component {
  TARVELO_COMPONENT(PickUpController)
 public:
  std::vector<Handle<GameObject>> pickItems;
  std::vector<int> uniqueNumbers;
  std::vector<int> finishedList;
  glm::vec2 minMax{8, 15};

  void OnFirstFrame() override;
};

}  // namespace tarvelo
