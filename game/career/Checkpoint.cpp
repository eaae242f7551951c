#include "game/career/Checkpoint.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "game/career/LevelHandler.h"

namespace tarvelo {

void Checkpoint::OnFirstFrame() { levelHandler = LevelHandler::ins.Get(); }

void Checkpoint::Triggered() {
  gameObject().SetActive(false);
  OnCheckPointTriggerEvent.Invoke();
  // Open-world checkpoint runs have no level handler; their car lights the next one itself.
  if (LevelHandler* handler = levelHandler.Get()) handler->ProcessNextCheckpoint();
}

TARVELO_REGISTER(Checkpoint) {
  TARVELO_FIELDS(OnCheckPointTriggerEvent);
  TARVELO_OPERATIONS(Triggered);
}

}  // namespace tarvelo
