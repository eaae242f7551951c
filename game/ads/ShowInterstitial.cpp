/*
 * Turns two triggers, activation and a button click, into the same request to the ads facade;
 * without a facade the request is dropped.
 */
#include "game/ads/ShowInterstitial.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"

namespace tarvelo {
namespace {
void RequestInterstitial() {
  if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial();
}
}  // namespace

void ShowInterstitial::OnActivated() {
  if (onButton) {
    if (Button* button = gameObject().GetComponent<Button>()) *listener_ = button->onClick.AddListener(RequestInterstitial);
  }
  if (onEnable) RequestInterstitial();
}

void ShowInterstitial::OnDeactivated() {
  // Zero means that no listener was added, because onButton was off or the object had no button,
  // so there is nothing to take off.
  if (*listener_ == 0) return;
  if (Button* button = gameObject().GetComponent<Button>()) button->onClick.RemoveListener(*listener_);
  *listener_ = 0;
}

TARVELO_REGISTER(ShowInterstitial) { TARVELO_FIELDS(onEnable, onButton); }

}  // namespace tarvelo
