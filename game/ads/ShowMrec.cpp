/*
 * Passes show and hide requests on to the ads facade, or drops them when there is none. Both are
 * registered as operations.
 */
#include "game/ads/ShowMrec.h"

#include "engine/data/Registry.h"
#include "game/ads/AdsManager.h"

namespace tarvelo {

void ShowMrec::ShowMrecAd() {
  if (AdsManager::Instance) AdsManager::Instance->ShowMrec();
}

void ShowMrec::HideMrecAd() {
  if (AdsManager::Instance) AdsManager::Instance->HideMrec();
}

TARVELO_REGISTER(ShowMrec) { TARVELO_OPERATIONS(ShowMrecAd, HideMrecAd); }

}  // namespace tarvelo
