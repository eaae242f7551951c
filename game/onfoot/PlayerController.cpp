/*
 * Reacts to the tags of the trigger zones the figure enters and leaves, by switching buttons that
 * belong to the shop and the open world. Zones with other tags are ignored, and a missing shop,
 * world or button is passed over.
 */
#include "game/onfoot/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/garage/ShopCtrl.h"
#include "game/openworld/CarDealerCheckpoint.h"
#include "game/openworld/GameController.h"

namespace tarvelo {

namespace {

void ShowOnFoot(const Handle<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void PlayerController::OnTriggerEnter(Collider& other) {
  GameObject& zone = other.gameObject();
  if (zone.CompareTag("CarDealer")) {
    if (auto* dealer = zone.GetComponent<CarDealerCheckpoint>()) dealer->OnEnterEvent.Invoke();
    // The class name needs its full qualification here, because the member ShopCtrl hides it
    // inside this class.
    if (::tarvelo::ShopCtrl* shop = ShopCtrl.Get()) ShowOnFoot(shop->TalkBtn, true);
  } else if (zone.CompareTag("CarEnter")) {
    if (GameController* world = GameController::ins.Get()) ShowOnFoot(world->OncarEnterBtn, true);
  }
}

void PlayerController::OnTriggerExit(Collider& other) {
  GameObject& zone = other.gameObject();
  if (zone.CompareTag("CarDealer")) {
    // Leaving hides the talk button when a shop is linked; the dealer's exit event is raised only
    // when none is.
    if (::tarvelo::ShopCtrl* shop = ShopCtrl.Get()) {
      ShowOnFoot(shop->TalkBtn, false);
    } else if (auto* dealer = zone.GetComponent<CarDealerCheckpoint>()) {
      dealer->OnExitEvent.Invoke();
    }
  } else if (zone.CompareTag("CarEnter")) {
    if (GameController* world = GameController::ins.Get()) ShowOnFoot(world->OncarEnterBtn, false);
  }
}

TARVELO_REGISTER(PlayerController) {
  TARVELO_FIELDS(ShopCtrl);
}

}  // namespace tarvelo
