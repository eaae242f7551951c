/*
 * Keeps a level's checkpoints lit one at a time: the first frame hides all but the first, and each
 * triggered Checkpoint calls back to light the next.
 */
#include "game/career/LevelHandler.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "game/career/Checkpoint.h"

namespace tarvelo {

SingleInstance<LevelHandler> LevelHandler::ins;

void LevelHandler::OnCreated() { ins = this; }

void LevelHandler::OnFirstFrame() {
  for (size_t i = 1; i < checkpoints.size(); ++i) {
    if (Checkpoint* c = checkpoints[i].Get()) c->gameObject().SetActive(false);
  }
}

void LevelHandler::ProcessNextCheckpoint() {
  ++currentCheckPointIndex;
  // With three checkpoints the index runs 0, 1, 2 and then 3, where nothing more is lit.
  if (currentCheckPointIndex < 0 || currentCheckPointIndex >= static_cast<int>(checkpoints.size())) return;
  if (Checkpoint* next = checkpoints[static_cast<size_t>(currentCheckPointIndex)].Get()) {
    next->gameObject().SetActive(true);
  }
}

TARVELO_REGISTER(LevelHandler) {
  TARVELO_FIELDS(checkpoints, currentCheckPointIndex, CarToBeOn, CarToBeOff, AfterCarOffEvent);
  TARVELO_OPERATIONS(ProcessNextCheckpoint);
}

}  // namespace tarvelo
