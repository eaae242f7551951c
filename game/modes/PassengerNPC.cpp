/*
 * Switches every look off before showing the drawn one, so looks left active in the scene cannot
 * overlap it.
 */
#include "game/modes/PassengerNPC.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "engine/animation/Animator.h"

namespace tarvelo {

void PassengerNPC::OnFirstFrame() {
  if (!animator) animator = gameObject().GetComponent<Animator>();
  RandomNPC();
}

void PassengerNPC::RandomNPC() {
  // An empty list leaves the look index unchanged.
  if (npcs.empty()) return;
  for (NPC& n : npcs) {
    if (GameObject* g = n.gfx.Get()) g->SetActive(false);
  }
  // The previous look is not excluded, so it may be drawn again.
  look_ = Random::Range(0, static_cast<int>(npcs.size()));
  NPC& chosen = npcs[static_cast<size_t>(*look_)];
  if (GameObject* g = chosen.gfx.Get()) g->SetActive(true);
  if (Animator* a = animator.Get()) a->SetAvatar(chosen.avatar.Get());
}

TARVELO_REGISTER(PassengerNPC) {
  TARVELO_FIELDS(npcs, animator);
}

}  // namespace tarvelo
