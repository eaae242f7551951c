/*
 * Starts a delayed switch-off at every activation.
 */
#include "game/openworld/DisableObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

namespace tarvelo {

namespace {
Routine HideLater(GameObject& object, float seconds) {
  co_await Wait::Seconds(seconds);
  object.SetActive(false);
}
}  // namespace

// `wait` is read at this moment, so changing it later affects only the next activation.
void DisableObject::OnActivated() { StartRoutine(HideLater(gameObject(), wait)); }

TARVELO_REGISTER(DisableObject) { TARVELO_FIELDS(wait); }

}  // namespace tarvelo
