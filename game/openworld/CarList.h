#pragma once
// The player's cars, by car index: one content resource that every scene with cars shares,
// since the garage and the dealers store indices into the same list.
#include <vector>

#include "engine/core/Handle.h"

namespace tarvelo {

class GameObject;

struct CarList {
  std::vector<Handle<GameObject>> Cars;  // car templates
};

}  // namespace tarvelo
