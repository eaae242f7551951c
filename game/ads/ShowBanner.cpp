/*
 * Registers the marker with no fields and no operations, since it holds no state.
 */
#include "game/ads/ShowBanner.h"

#include "engine/data/Registry.h"

namespace tarvelo {

TARVELO_REGISTER(ShowBanner) {}

}  // namespace tarvelo
