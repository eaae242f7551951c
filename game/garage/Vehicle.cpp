/*
 * Registers the fields of Vehicle and Customization by name with the engine's registry; a field
 * missing from these lists is not registered.
 */
#include "game/garage/Vehicle.h"

#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Text3D.h"

namespace tarvelo {

TARVELO_REGISTER(Vehicle) {
  // Links Item as the base, so its fields need not be repeated in the list below.
  t.Base<Item>();
  TARVELO_FIELDS(bodyMat, rimMat, spoilerMat, bodyClrProp, rimClrProp, bodyColors, rimColor, applyWheelRedius,
                 hasSpoiler, spoilerContainer, txtNumPlate, PriceTag, hasLights, lights, hasDoors, doorAxis, leftDoor,
                 rightDoor, doorAnimTime);
}

TARVELO_REGISTER(Customization) {
  TARVELO_FIELDS(PrefKey, bodyMat, rimMat, spoilerMat, bodyClrProp, rimClrProp, bodyColors, rimColor,
                 applyWheelRedius, spoilerContainer, txtNumPlate);
}

}  // namespace tarvelo
