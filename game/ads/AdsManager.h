#pragma once
// The ad facade. Gameplay asks it for ads and never talks to an ad network: every request goes
// to the mediation adapter; the direct adapter runs beside it on its own, and the facade only
// hides its banner before an interstitial. It lives from the scene that holds it (the first)
// for the rest of the run, its adapters as its children.
//
// A facade made later (the first screen opened again) takes `Instance`, and the earlier one
// goes with its adapters, so there is one banner and one set of loads.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class MediationAdNetwork;
class DirectAdNetwork;

class AdsManager : public Component {
  TARVELO_COMPONENT(AdsManager)
 public:
  static SingleInstance<AdsManager> Instance;

  Handle<MediationAdNetwork> mediationAdNetwork;
  Handle<DirectAdNetwork> directAdNetwork;

  void OnCreated() override;
  void OnFirstFrame() override;

  // Without its mediation adapter every request is skipped and every question answers false.
  bool IsInterstitialAvailable() const;
  void ShowInterstitial();
  bool IsRewardedLoaded() const;
  // Shows a rewarded video; `callback` (may be empty) runs with true once its reward came.
  void ShowRewardedVideoAd(std::function<void(bool)> callback);
  void ShowBanner();
  void HideBanner();
  void ShowMrec();
  void HideMrec();
};

}  // namespace tarvelo
