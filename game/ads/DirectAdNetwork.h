#pragma once
// The direct ad-network adapter: runs beside the mediation adapter on its own. Once the player
// has accepted the privacy notice it starts its SDK and, by its settings, shows a banner at the
// top-right corner, prepares a hidden medium rectangle, and preloads an interstitial and a
// rewarded ad; every full-screen ad is loaded again after it closes or fails to open. Its
// medium rectangle's revenue is reported (AdRevenue).
//
// Events and completions come on the SDK's thread; each is posted to the main thread and
// handled there in the order it came.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "kits/adsdk/DirectSdk.h"

namespace tarvelo {

// The ad unit and format of a view, for revenue reports.
struct AdImpressionData {
  std::string adUnit;
  std::string format;
};

class DirectAdNetwork : public Component {
  TARVELO_COMPONENT(DirectAdNetwork)
 public:
  std::string AppId;
  bool CanShowBanner = true;
  std::string bannerAdUnit;
  bool CanShowMrec = true;
  std::string mRecAdUnit;
  bool CanShowInt = false;
  std::string interstitialAdUnit;
  bool CanShowReward = false;
  std::string rewardedAdUnit;
  Fresh<std::shared_ptr<DirectSdk::BannerView>> _bannerView;
  Fresh<std::shared_ptr<DirectSdk::BannerView>> _mRecView;
  Fresh<std::shared_ptr<DirectSdk::FullScreenAd>> _interstitialAd;
  Fresh<std::shared_ptr<DirectSdk::FullScreenAd>> _rewardedAd;
  AdImpressionData impBanner;
  AdImpressionData impMRec;
  bool isDebug = false;

  DirectAdNetwork() = default;
  DirectAdNetwork(const DirectAdNetwork&);
  ~DirectAdNetwork() override;

  void OnFirstFrame() override;
  void OnDestroyed() override;

  void ShowBanner();
  void HideBanner();
  void ShowMRec();
  void RefreshMRec();
  void HideMRec();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  DirectSdk::AdRequest CreateAdRequest() const { return {}; }

  bool Started() const { return *started_; }

 private:
  struct Link;
  void Begin();
  void RequestBanner();
  void RequestMRec();
  void RequestInterstitial();
  void RequestRewarded();
  // A line written only with isDebug on.
  void Diag(const std::string& line) const;
  std::function<void(std::function<void(DirectAdNetwork&)>)> Poster() const;

  Fresh<std::shared_ptr<Link>> link_;
  Fresh<bool> started_;
};

}  // namespace tarvelo
