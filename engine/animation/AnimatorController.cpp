/*
 * Describes the controller's structs to the data registry, each with its fields by name, and names
 * the values of its two enums, going from the parts up to the controller that holds them.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/data/Registry.h"

namespace tarvelo {

// Names follow the enumerators' order in the header.
TARVELO_ENUM(AnimParameterType, "Float", "Int", "Bool", "Trigger");
TARVELO_ENUM(AnimConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

TARVELO_REGISTER(AnimParameter) {
  TARVELO_FIELDS(name, type, defaultValue);
}

TARVELO_REGISTER(AnimCondition) {
  TARVELO_FIELDS(parameter, mode, threshold);
}

TARVELO_REGISTER(BlendPoint) {
  TARVELO_FIELDS(clip, threshold);
}

TARVELO_REGISTER(AnimState) {
  TARVELO_FIELDS(name, clip, blendParameter, blend, speed);
}

TARVELO_REGISTER(AnimTransition) {
  TARVELO_FIELDS(from, to, conditions, duration, exitTime);
}

TARVELO_REGISTER(AnimatorController) {
  TARVELO_FIELDS(parameters, states, transitions);
}

}  // namespace tarvelo
