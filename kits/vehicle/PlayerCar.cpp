/*
 * Looks for the player's car in order of cost: the named car, then the last one found, then a
 * search of the scene.
 */
#include "kits/vehicle/PlayerCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

VehicleController* FindPlayerCar() {
  for (VehicleController* c : FindObjectsOfType<VehicleController>()) {
    if (c->inputSource == VehicleInputSource::Player) return c;
  }
  return nullptr;
}

VehicleController* PlayerCarWatch::Get(const Handle<VehicleController>& named) {
  if (VehicleController* c = named.Get(); c && c->isActiveAndEnabled()) return c;
  if (VehicleController* c = found_.Get(); c && c->isActiveAndEnabled()) return c;
  // A scene walk is not free: not every frame.
  wait_ -= Time::UnscaledDeltaTime();
  // The wait runs down only while there is no car, so after a found one is lost, null is returned
  // for about 0.25 s before the next search.
  if (wait_ > 0) return nullptr;
  wait_ = 0.25f;
  found_ = FindPlayerCar();
  return found_.Get();
}

}  // namespace tarvelo
