/*
 * Gives the game one place to ask for ads and hands the requests to the mediation adapter. The
 * direct adapter is used only to hide its banner before an interstitial. Without a mediation
 * adapter nothing is shown and both availability queries answer false.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/ads/DirectAdNetwork.h"
#include "game/ads/MediationAdNetwork.h"

namespace tarvelo {

SingleInstance<AdsManager> AdsManager::Instance;

void AdsManager::OnCreated() {
  // The newest facade wins, unlike a singleton that keeps its first instance. The comparison with
  // this keeps a repeated call from destroying its own object.
  if (AdsManager* earlier = Instance.Get(); earlier && earlier != this) {
    Log::Info("AdsManager: a newer facade takes over; the earlier one goes with its adapters");
    Destroy(&earlier->gameObject());
  }
  Instance = this;
}

void AdsManager::OnFirstFrame() {
  // The adapters share the facade's life.
  for (Component* adapter : {static_cast<Component*>(mediationAdNetwork.Get()), static_cast<Component*>(directAdNetwork.Get())}) {
    // As children, the adapters stay with this object across scene loads and are destroyed with it
    // when a newer facade takes over.
    if (adapter) adapter->transform().SetParent(&transform());
  }
  if (!mediationAdNetwork) Log::Warn("AdsManager: no mediationAdNetwork is set; no ad will be shown");
  if (!directAdNetwork) Log::Warn("AdsManager: no directAdNetwork is set");
  DontDestroyOnLoad(&gameObject());
}

bool AdsManager::IsInterstitialAvailable() const {
  return mediationAdNetwork && mediationAdNetwork->IsInterstitialAdLoaded();
}

void AdsManager::ShowInterstitial() {
  // The direct banner goes first, ready or not; it comes back with the next banner it requests.
  if (DirectAdNetwork* direct = directAdNetwork.Get(); direct && *direct->_bannerView) (*direct->_bannerView)->Hide();
  if (MediationAdNetwork* m = mediationAdNetwork.Get()) m->ShowInterstitial();
}

bool AdsManager::IsRewardedLoaded() const { return mediationAdNetwork && mediationAdNetwork->IsRewardedAdLoaded(); }

// With no mediation adapter set, the callback is dropped without being called.
void AdsManager::ShowRewardedVideoAd(std::function<void(bool)> callback) {
  if (MediationAdNetwork* m = mediationAdNetwork.Get()) m->ShowRewardedAd(std::move(callback));
}

void AdsManager::ShowBanner() {
  if (MediationAdNetwork* m = mediationAdNetwork.Get()) m->ShowBanner();
}

void AdsManager::HideBanner() {
  if (MediationAdNetwork* m = mediationAdNetwork.Get()) m->HideBanner();
}

void AdsManager::ShowMrec() {
  if (MediationAdNetwork* m = mediationAdNetwork.Get()) m->ShowMRec();
}

void AdsManager::HideMrec() {
  if (MediationAdNetwork* m = mediationAdNetwork.Get()) m->HideMRec();
}

TARVELO_REGISTER(AdsManager) {
  TARVELO_FIELDS(mediationAdNetwork, directAdNetwork);
  TARVELO_OPERATIONS(ShowInterstitial, ShowBanner, HideBanner, ShowMrec, HideMrec);
  // Reports a missing adapter as a content error, where OnFirstFrame only logs a warning and
  // carries on.
  t.Check([](const AdsManager& m, ReadContext& ctx) {
    if (!m.mediationAdNetwork) ctx.Error("mediationAdNetwork must be set (the adapter that serves every request)");
    if (!m.directAdNetwork) ctx.Error("directAdNetwork must be set");
  });
}

}  // namespace tarvelo
