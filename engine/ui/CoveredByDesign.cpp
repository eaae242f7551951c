/*
 * Registers the marker component with its reason as a field.
 */
#include "engine/ui/CoveredByDesign.h"

#include "engine/data/Registry.h"

namespace tarvelo {

TARVELO_REGISTER(CoveredByDesign) { TARVELO_FIELDS(reason); }

}  // namespace tarvelo
