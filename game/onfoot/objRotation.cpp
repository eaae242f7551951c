/*
 * Left-multiplies a one-degree yaw onto the rotation each frame, so spin speed follows the frame
 * rate.
 */
#include "game/onfoot/objRotation.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace tarvelo {

void objRotation::OnFrame() {
  transform().SetRotation(glm::angleAxis(glm::radians(1.0f), glm::vec3(0, 1, 0)) * transform().Rotation());
}

TARVELO_REGISTER(objRotation) {}

}  // namespace tarvelo
