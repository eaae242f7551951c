/*
 * Each frame shows the object while a car is found and not repaired, hides it otherwise, and calls
 * SetActive only on a change.
 */
#include "kits/vehicle/DamageDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void DamageDisplay::OnFrame() {
  const VehicleController* c = watch_->Get(car);
  const bool damaged = c && !c->repaired;
  if (GameObject* o = shownWhileDamaged.Get(); o && o->activeSelf() != damaged) o->SetActive(damaged);
}

TARVELO_REGISTER(DamageDisplay) { TARVELO_FIELDS(car, shownWhileDamaged); }

}  // namespace tarvelo
