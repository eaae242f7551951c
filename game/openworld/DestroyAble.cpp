/*
 * Removes its object `timeOut` seconds after the first call of PhysX; isTriggered stays set, so
 * later hits neither restart the wait nor begin a second one.
 */
#include "game/openworld/DestroyAble.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

namespace tarvelo {

namespace {
Routine DestroyLater(GameObject& object, float seconds) {
  co_await Wait::Seconds(seconds);
  Destroy(&object);
}
}  // namespace

void DestroyAble::PhysX() {
  if (isTriggered) return;
  isTriggered = true;
  StartRoutine(DestroyLater(gameObject(), timeOut));
}

TARVELO_REGISTER(DestroyAble) {
  TARVELO_FIELDS(timeOut);
  TARVELO_OPERATIONS(PhysX);
}

}  // namespace tarvelo
