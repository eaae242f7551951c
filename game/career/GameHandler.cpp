#include "game/career/GameHandler.h"

#include "engine/core/Log.h"

namespace tarvelo {

SingleInstance<GameHandler> GameHandler::ins;

// The career level run comes with the career levels; until then no scene holds it.
void GameHandler::LevelUP(int) { Log::Info("GameHandler.LevelUP: career levels are not part of this build yet"); }

}  // namespace tarvelo
