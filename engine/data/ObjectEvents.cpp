/*
 * Makes the three life events fields that scene files can set.
 */
#include "engine/data/ObjectEvents.h"

#include "engine/data/Registry.h"

namespace tarvelo {

TARVELO_REGISTER(ObjectEvents) { TARVELO_FIELDS(onCreated, onFirstFrame, onActivated); }

}  // namespace tarvelo
