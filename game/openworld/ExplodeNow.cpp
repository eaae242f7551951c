/*
 * Reacts to a collider tagged Player by having the scene's DestructionController break this object
 * and by playing the crash sound.
 */
#include "game/openworld/ExplodeNow.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/openworld/GameController.h"
#include "kits/destruction/DestructionController.h"

namespace tarvelo {

// Looked up once; if the scene has none, only the sound remains.
void ExplodeNow::OnFirstFrame() { exploder = FindObjectOfType<DestructionController>(); }

void ExplodeNow::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (DestructionController* destruction = exploder.Get()) destruction->Explode(&gameObject());
  if (GameController::ins) GameController::ins->CrashWoodSfx();
}

TARVELO_REGISTER(ExplodeNow) {}

}  // namespace tarvelo
