#include "engine/ui/CoveredByDesign.h"

#include "engine/data/Registry.h"

namespace tarvelo {

TARVELO_REGISTER(CoveredByDesign) { t.Field("reason", &CoveredByDesign::reason); }

}  // namespace tarvelo
