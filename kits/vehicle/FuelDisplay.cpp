#include "kits/vehicle/FuelDisplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void FuelDisplay::OnFrame() {
  const VehicleController* c = watch_->Get(car);
  shown_ = c && c->fuelTankCapacity > 0 ? std::clamp(c->fuelTank / c->fuelTankCapacity, 0.0f, 1.0f) : 1.0f;
  // A tank that is not being used (missions fill it and stop the burn) warns of nothing.
  const bool low = c && c->useFuelConsumption && shown_ < lowShare;
  if (Image* b = bar.Get()) {
    b->type = Image::Type::Filled;
    b->SetFillAmount(shown_);
    b->color = low ? lowColor : normalColor;
  }
  if (GameObject* w = warning.Get(); w && w->activeSelf() != low) w->SetActive(low);
}

TARVELO_REGISTER(FuelDisplay) { TARVELO_FIELDS(car, bar, warning, lowShare, normalColor, lowColor); }

}  // namespace tarvelo
