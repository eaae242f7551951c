/*
 * Ties the button's clicks to Clicked while the component is active, and keeps the listener id so
 * that deactivation removes just that listener.
 */
#include "game/ads/ShowRewardedAd.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"

namespace tarvelo {

void ShowRewardedAd::OnActivated() {
  // The lambda holds a bare this, so the listener must not outlive the component.
  if (Button* button = gameObject().GetComponent<Button>()) *listener_ = button->onClick.AddListener([this] { Clicked(); });
}

void ShowRewardedAd::OnDeactivated() {
  if (*listener_ == 0) return;
  if (Button* button = gameObject().GetComponent<Button>()) button->onClick.RemoveListener(*listener_);
  *listener_ = 0;
}

void ShowRewardedAd::Clicked() {
  AfterRewardAd.Invoke();  // the reward never waits for the video
  // The completion action is empty because the reward was already granted above.
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

TARVELO_REGISTER(ShowRewardedAd) { TARVELO_FIELDS(AfterRewardAd); }

}  // namespace tarvelo
