#pragma once
// The mediation adapter: starts the mediation SDK (once the player has accepted the privacy
// notice), keeps one ad of each enabled kind loaded, retries failed loads after 2, 4, 8, ... 64 s
// of game time, shows the banner again after each interstitial and rewarded video, and hands the
// rewarded video's reward to the caller's action on the main thread.
//
// The SDK's callbacks come on its own thread; each is posted to the main thread and handled
// there in the order it came, since the log, the routines, the tweens and the settings store
// are the main thread's.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "kits/adsdk/MediationSdk.h"

namespace tarvelo {

class MediationAdNetwork : public Component {
  TARVELO_COMPONENT(MediationAdNetwork)
 public:
  std::string SdkKey;
  bool CanShowBanner = false;
  std::string BannerAdUnitId;
  bool CanShowMrec = false;
  std::string MRecAdUnitId;
  bool CanShowInt = true;
  std::string InterstitialAdUnitId;
  bool CanShowRewardVideo = true;
  std::string RewardedAdUnitId;
  bool CanShowRewardInt = false;
  std::string RewardedInterstitialAdUnitId;
  bool isBannerShowing = false;
  bool isMRecShowing = false;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  int rewardedInterstitialRetryAttempt = 0;
  // The completion of the current rewarded-video request (run, with true, once its reward came).
  Fresh<std::function<void(bool)>> actionToCallOnRewardedAdReceivedReward;

  MediationAdNetwork() = default;
  MediationAdNetwork(const MediationAdNetwork&);
  ~MediationAdNetwork() override;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  bool IsInterstitialAdLoaded() const;
  void ShowInterstitial();
  bool IsRewardedAdLoaded() const;
  void ShowRewardedAd(std::function<void(bool)> callback);
  bool IsRewardedInterstitialLoaded() const;
  void ShowRewardedInterstitialAd();
  void ShowBanner();
  void HideBanner();
  void ShowMRec();
  void HideMRec();

  // Set by the SDK's reward callback (its thread), taken by the frame loop.
  bool RewardVideoFlag() const;
  // True once the SDK was started (after the consent).
  bool Started() const { return *started_; }

  // The game-time delay before the next retry after `attempt` failures in a row.
  static float RetryDelay(int attempt);

 private:
  struct Link;
  using Kind = MediationSdk::AdKind;

  void Begin();
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();
  void Retry(int& attempt, void (MediationAdNetwork::*loader)());
  void ShowBannerAfterFullScreen();
  void ReportRevenue(const MediationSdk::AdInfo& info, const char* format);
  // Runs `handle` on the main thread, in the order the SDK's callbacks came, while this lives.
  std::function<void(std::function<void(MediationAdNetwork&)>)> Poster() const;
  void SubscribeBanner();
  void SubscribeMRec();
  void SubscribeInterstitial();
  void SubscribeRewarded();
  void SubscribeRewardedInterstitial();

  Fresh<std::shared_ptr<Link>> link_;
  Fresh<bool> started_;
};

}  // namespace tarvelo
