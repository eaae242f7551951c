/*
 * Each frame this writes a car's speed into a text element, rounded to a whole number.
 */
#include "kits/vehicle/SpeedDisplay.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void SpeedDisplay::OnCreated() {
  if (!text) text = gameObject().GetComponent<Text>();
}

void SpeedDisplay::OnFrame() {
  Text* shown = text.Get();
  if (!shown) return;
  const VehicleController* c = watch_->Get(car);
  // Without a car it shows 0; lround rounds halves up here, so 87.5 reads 88.
  shown->SetText(std::to_string(c ? std::lround(c->speed) : 0L));
}

TARVELO_REGISTER(SpeedDisplay) { TARVELO_FIELDS(car, text); }

}  // namespace tarvelo
