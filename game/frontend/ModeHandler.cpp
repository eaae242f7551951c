/*
 * Copies the selected mode number into the static `mode` when a handler is created; the registered
 * reset returns it to Career, since a static outlives its scene.
 */
#include "game/frontend/ModeHandler.h"

#include "engine/core/Handle.h"
#include "engine/data/Registry.h"
#include "game/state/GlobalValue.h"

namespace tarvelo {

Mode ModeHandler::mode = Mode::Career;

namespace {
const bool kResetRegistered = [] {
  RegisterStaticReset([] { ModeHandler::mode = Mode::Career; });
  return true;
}();
}  // namespace

void ModeHandler::OnCreated() { mode = static_cast<Mode>(GlobalValue::ModeSelected()); }

TARVELO_ENUM(Mode, "Career", "Parking", "Stunts", "Drift");
TARVELO_REGISTER(ModeHandler) {}

}  // namespace tarvelo
