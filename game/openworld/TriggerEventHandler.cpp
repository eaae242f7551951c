/*
 * Filters trigger callbacks by tag and forwards matches to the scene's event lists. Each physics
 * callback has its own list, and the three share one tag.
 */
#include "game/openworld/TriggerEventHandler.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"

namespace tarvelo {

void TriggerEventHandler::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(tagToCompare)) Enter.Invoke();
}

// Stay can fire repeatedly while the object remains inside, so its listeners must tolerate
// repeats.
void TriggerEventHandler::OnTriggerStay(Collider& other) {
  if (other.gameObject().CompareTag(tagToCompare)) Stay.Invoke();
}

void TriggerEventHandler::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag(tagToCompare)) Exit.Invoke();
}

TARVELO_REGISTER(TriggerEventHandler) {
  TARVELO_FIELDS(tagToCompare, Enter, Exit, Stay);
}

}  // namespace tarvelo
