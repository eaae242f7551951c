/*
 * Drives the mediation SDK for five kinds of ad and keeps the full-screen ones loaded. Begin()
 * subscribes to each kind before its first load, and the SDK's events then come back through
 * Poster() as handlers on the main thread. A failed load is tried again after a growing delay,
 * while a dismissed ad or a failed display loads the next at once. The reward of a rewarded video
 * takes a second path: the SDK's thread raises an atomic flag in the Link, and OnFrame() takes it
 * down and runs the stored callback.
 */
#include "game/ads/MediationAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/data/Registry.h"
#include "game/ads/AdRevenue.h"
#include "game/ads/AdsManager.h"
#include "game/state/GlobalValue.h"
#include "kits/tween/Tweens.h"

namespace tarvelo {

// What the SDK's thread may hold of the adapter: the reward flag, and a way to reach the
// adapter on the main thread that ends when the adapter goes.
struct MediationAdNetwork::Link {
  MediationAdNetwork* self = nullptr;  // main thread only
  // Atomic because the SDK's thread sets it while the main thread reads and clears it.
  std::atomic<bool> rewardVideoFlag{false};
};

MediationAdNetwork::MediationAdNetwork(const MediationAdNetwork&) = default;

// Covers an adapter that goes without OnDestroyed(); the Link is null if OnFirstFrame() never ran.
MediationAdNetwork::~MediationAdNetwork() {
  if (*link_) (*link_)->self = nullptr;
}

// Seconds to wait before the given attempt, doubling and then level: 2 for the first, 4 for the
// second, 8 for the third, and 64 from the sixth on.
float MediationAdNetwork::RetryDelay(int attempt) { return std::pow(2.0f, static_cast<float>(std::min(6, attempt))); }

// Needs the Link made by OnFirstFrame(): without it the weak pointer is empty and handlers are
// dropped. The check of self happens in the posted task, on the thread that also clears it.
std::function<void(std::function<void(MediationAdNetwork&)>)> MediationAdNetwork::Poster() const {
  std::weak_ptr<Link> weak = *link_;
  return [weak](std::function<void(MediationAdNetwork&)> handle) {
    MainThreadQueue::Post([weak, handle = std::move(handle)] {
      if (auto link = weak.lock(); link && link->self) handle(*link->self);
    });
  };
}

// The Link comes before the routine, because the posters and subscriptions of Begin() are made
// from it.
void MediationAdNetwork::OnFirstFrame() {
  *link_ = std::make_shared<Link>();
  (*link_)->self = this;
  // Ads wait for the player's consent to the privacy notice: no banner over the notice.
  StartRoutine([](MediationAdNetwork* self) -> Routine {
    co_await Wait::Until([] { return GlobalValue::PrivacyPoilcy() == 1; });
    self->Begin();
  }(this));
}

// The order counts. The initialisation handler and the key are set before InitializeSdk(), and
// each kind is subscribed before its first load, so no early event is missed. Loads do not wait
// for the initialisation to complete. A kind that is switched off is neither subscribed nor
// loaded.
void MediationAdNetwork::Begin() {
  if (*started_) return;
  *started_ = true;
  MediationSdk& sdk = MediationSdk::Get();
  auto post = Poster();
  const std::string sdkName = sdk.Name();
  sdk.OnSdkInitialized([post, sdkName] {
    post([sdkName](MediationAdNetwork&) { Log::Info("===> ", sdkName, " SDK initialised"); });
  });
  sdk.SetSdkKey(SdkKey);
  sdk.InitializeSdk();
  if (CanShowBanner) {
    SubscribeBanner();
    sdk.SetBannerWidth(BannerAdUnitId, 50);
    sdk.CreateBanner(BannerAdUnitId, MediationSdk::Position::TopRight);
    sdk.Load(Kind::Banner, BannerAdUnitId);
  }
  if (CanShowMrec) {
    SubscribeMRec();
    sdk.CreateMRec(MRecAdUnitId, MediationSdk::Position::CentreLeft);
  }
  if (CanShowInt) {
    SubscribeInterstitial();
    LoadInterstitial();
  }
  if (CanShowRewardVideo) {
    SubscribeRewarded();
    LoadRewardedAd();
  }
  if (CanShowRewardInt) {
    SubscribeRewardedInterstitial();
    LoadRewardedInterstitialAd();
  }
}

// The loaded handler is what puts the banner on screen, as Begin() only creates and loads it. A
// banner hidden with HideBanner() therefore returns when the next one loads.
void MediationAdNetwork::SubscribeBanner() {
  auto post = Poster();
  MediationSdk::Callbacks c;
  c.loaded = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Banner ad loaded");
      self.ShowBanner();  // every new banner shows, a refreshed one too
    });
  };
  c.loadFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e) {
    // Only the code is copied out, because the error is a reference and the task runs after the
    // callback has returned.
    post([code = e.code](MediationAdNetwork&) { Log::Info("===> Banner ad failed to load with error code: ", code); });
  };
  c.clicked = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("===> Banner ad clicked"); });
  };
  c.revenuePaid = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("===> Banner ad revenue paid"); });
  };
  MediationSdk::Get().Subscribe(Kind::Banner, std::move(c), *link_);
}

// These handlers only write lines; showing and hiding the rectangle is left to ShowMRec() and
// HideMRec().
void MediationAdNetwork::SubscribeMRec() {
  auto post = Poster();
  MediationSdk::Callbacks c;
  c.loaded = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("<color=#00ff00> ===> MRec ad loaded </color>"); });
  };
  c.loadFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e) {
    post([code = e.code](MediationAdNetwork&) {
      Log::Info("<color=#00ff00> ===> Rec ad failed to load with error code </color>", code);
    });
  };
  c.clicked = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("<color=#00ff00> ===> MRec ad clicked </color>"); });
  };
  c.revenuePaid = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("<color=#00ff00> ===> MRec ad revenue paid </color>"); });
  };
  MediationSdk::Get().Subscribe(Kind::MRec, std::move(c), *link_);
}

// Keeps one interstitial in stock: each way an ad can end, by dismissal or by failing to load or
// display, leads to another LoadInterstitial().
void MediationAdNetwork::SubscribeInterstitial() {
  auto post = Poster();
  MediationSdk::Callbacks c;
  c.loaded = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Interstitial loaded");
      // A success ends the run of failures, so the next failure waits 2 seconds again.
      self.interstitialRetryAttempt = 0;
    });
  };
  c.loadFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e) {
    post([code = e.code](MediationAdNetwork& self) {
      Log::Info("===> Interstitial failed to load with error code: ", code);
      self.Retry(self.interstitialRetryAttempt, &MediationAdNetwork::LoadInterstitial);
    });
  };
  c.displayFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e, const MediationSdk::AdInfo&) {
    post([code = e.code](MediationAdNetwork& self) {
      Log::Info("===> Interstitial failed to display with error code: ", code);
      // Loads at once without touching the attempt count, which counts failed loads only.
      self.LoadInterstitial();
    });
  };
  c.hidden = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Interstitial dismissed");
      self.LoadInterstitial();
      self.ShowBannerAfterFullScreen();
    });
  };
  c.revenuePaid = [post](const std::string&, const MediationSdk::AdInfo& info) {
    // The info is copied whole into the task, since ReportRevenue() reads it later on the main
    // thread.
    post([info](MediationAdNetwork& self) {
      Log::Info("===> Interstitial revenue paid");
      self.ReportRevenue(info, "INTERSTITIAL");
    });
  };
  MediationSdk::Get().Subscribe(Kind::Interstitial, std::move(c), *link_);
}

// Follows the interstitial's cycle with its own attempt count, and adds the reward, the one event
// here that does part of its work on the SDK's own thread.
void MediationAdNetwork::SubscribeRewarded() {
  auto post = Poster();
  // Held weakly, so the subscription does not keep the Link alive after the adapter has gone.
  std::weak_ptr<Link> weak = *link_;
  MediationSdk::Callbacks c;
  c.loaded = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Rewarded ad loaded");
      self.rewardedRetryAttempt = 0;
    });
  };
  c.loadFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e) {
    post([code = e.code](MediationAdNetwork& self) {
      Log::Info("===> Rewarded ad failed to load with error code: ", code);
      self.Retry(self.rewardedRetryAttempt, &MediationAdNetwork::LoadRewardedAd);
    });
  };
  c.displayFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e, const MediationSdk::AdInfo&) {
    post([code = e.code](MediationAdNetwork& self) {
      Log::Info("===> Rewarded ad failed to display with error code: ", code);
      self.LoadRewardedAd();
    });
  };
  c.displayed = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("===> Rewarded ad displayed"); });
  };
  c.clicked = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("===> Rewarded ad clicked"); });
  };
  c.hidden = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Rewarded ad dismissed");
      // Dismissal says nothing about the reward, which is granted through the flag alone.
      self.LoadRewardedAd();
      self.ShowBannerAfterFullScreen();
    });
  };
  c.receivedReward = [post, weak](const std::string&, const MediationSdk::Reward&, const MediationSdk::AdInfo&) {
    // Its line comes in order with the others; the flag goes up at once, for the frame loop.
    post([](MediationAdNetwork&) { Log::Info("===> Rewarded ad received reward"); });
    // Safe to skip when the lock fails: the adapter has gone, and its stored callback with it.
    if (auto link = weak.lock()) link->rewardVideoFlag.store(true);
  };
  c.revenuePaid = [post](const std::string&, const MediationSdk::AdInfo& info) {
    post([info](MediationAdNetwork& self) {
      Log::Info("===> Rewarded ad revenue paid");
      self.ReportRevenue(info, "REWARDED");
    });
  };
  MediationSdk::Get().Subscribe(Kind::Rewarded, std::move(c), *link_);
}

// Same load and retry cycle again, with its own attempt count and ad unit.
void MediationAdNetwork::SubscribeRewardedInterstitial() {
  auto post = Poster();
  // Makes a handler that only writes a line. The text is kept as a bare pointer until the main
  // thread reads it, so pass string literals only.
  auto line = [post](const char* text) {
    return [post, text](const std::string&, const MediationSdk::AdInfo&) {
      post([text](MediationAdNetwork&) { Log::Info(text); });
    };
  };
  MediationSdk::Callbacks c;
  c.loaded = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Rewarded interstitial ad loaded");
      self.rewardedInterstitialRetryAttempt = 0;
    });
  };
  c.loadFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e) {
    post([code = e.code](MediationAdNetwork& self) {
      Log::Info("===> Rewarded interstitial ad failed to load with error code: ", code);
      self.Retry(self.rewardedInterstitialRetryAttempt, &MediationAdNetwork::LoadRewardedInterstitialAd);
    });
  };
  c.displayFailed = [post](const std::string&, const MediationSdk::ErrorInfo& e, const MediationSdk::AdInfo&) {
    post([code = e.code](MediationAdNetwork& self) {
      Log::Info("===> Rewarded interstitial ad failed to display with error code: ", code);
      self.LoadRewardedInterstitialAd();
    });
  };
  c.displayed = line("===> Rewarded interstitial ad displayed");
  c.clicked = line("===> Rewarded interstitial ad clicked");
  c.hidden = [post](const std::string&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork& self) {
      Log::Info("===> Rewarded interstitial ad dismissed");
      self.LoadRewardedInterstitialAd();  // the banner is left as it is
    });
  };
  // Its reward is only told: nothing is granted for it.
  c.receivedReward = [post](const std::string&, const MediationSdk::Reward&, const MediationSdk::AdInfo&) {
    post([](MediationAdNetwork&) { Log::Info("===> Rewarded interstitial ad received reward"); });
  };
  c.revenuePaid = line("===> Rewarded interstitial ad revenue paid");
  MediationSdk::Get().Subscribe(Kind::RewardedInterstitial, std::move(c), *link_);
}

// Counts the failure in the caller's own counter, passed by reference, then waits and calls the
// loader. After three failures in a row the counter is 3 and the wait 8 seconds. Everything the
// routine needs is passed as parameters, which live in the coroutine's frame; captures would end
// with the temporary lambda at the first wait.
void MediationAdNetwork::Retry(int& attempt, void (MediationAdNetwork::*loader)()) {
  ++attempt;
  const float delay = RetryDelay(attempt);
  // Game time: a retry falling due while the game is stopped waits for play to go on.
  StartRoutine([](MediationAdNetwork* self, float wait, void (MediationAdNetwork::*load)()) -> Routine {
    co_await Wait::Seconds(wait);
    (self->*load)();
  }(this, delay, loader));
}

// The loaders take no arguments and return nothing so that Retry() can hold each one as a member
// pointer.
void MediationAdNetwork::LoadInterstitial() { MediationSdk::Get().Load(Kind::Interstitial, InterstitialAdUnitId); }
void MediationAdNetwork::LoadRewardedAd() { MediationSdk::Get().Load(Kind::Rewarded, RewardedAdUnitId); }
void MediationAdNetwork::LoadRewardedInterstitialAd() {
  MediationSdk::Get().Load(Kind::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

void MediationAdNetwork::ShowBannerAfterFullScreen() {
  // The facade's banner when there is a facade with a mediation adapter; else this one's own.
  AdsManager* facade = AdsManager::Instance.Get();
  // The two can differ when a later facade has taken Instance while an ad of this adapter was
  // still open.
  MediationAdNetwork* target = facade ? facade->mediationAdNetwork.Get() : nullptr;
  (target ? target : this)->ShowBanner();
}

// Called for interstitials and rewarded videos; the other kinds only write a line when they are
// paid. It fills in revenue, where the direct adapter's report carries micros and a currency, and
// Source tells the two apart.
void MediationAdNetwork::ReportRevenue(const MediationSdk::AdInfo& info, const char* format) {
  AdRevenueReport report;
  report.source = AdRevenueReport::Source::Mediation;
  report.adUnit = info.adUnit;
  report.format = format;
  report.networkName = info.networkName;
  report.placement = info.placement;
  report.revenue = info.revenue;
  AdRevenue::Report(report);
}

// Grants the reward in two steps: it takes the flag raised on the SDK's thread, then runs the
// callback a quarter of a second later. The callback is cleared after it runs, so a second delayed
// call finds nothing and grants nothing. SetLink() ties the call to the game object, because the
// lambda holds a bare pointer to this adapter.
void MediationAdNetwork::OnFrame() {
  Link* link = link_->get();
  // Reads and clears in one step, so a reward arriving at the same moment is not lost. The Link is
  // null until the first frame has set it up.
  if (!link || !link->rewardVideoFlag.exchange(false)) return;
  // Comes after the flag is cleared, so a reward nobody waits for is used up here and cannot pay a
  // later request.
  if (!*actionToCallOnRewardedAdReceivedReward) return;
  // Real time, so the reward also comes while the game is paused.
  Tweens::DelayedCall(0.25f, [this] {
    Log::Info("===>            Reward Granted");
    // The newest request's action, should one have replaced it meanwhile.
    if (auto action = *actionToCallOnRewardedAdReceivedReward) action(true);
    *actionToCallOnRewardedAdReceivedReward = {};
  })->SetLink(&gameObject());
}

// Cuts the Link first, so that queued handlers, such as the loaded one that shows the banner, do
// nothing from here on.
void MediationAdNetwork::OnDestroyed() {
  if (*link_) (*link_)->self = nullptr;
  // Before Begin() this adapter has created no banner or rectangle, so there is nothing to hide.
  if (!*started_) return;
  // What this adapter put on screen goes with it.
  if (CanShowBanner) MediationSdk::Get().Hide(Kind::Banner, BannerAdUnitId);
  if (CanShowMrec) MediationSdk::Get().Hide(Kind::MRec, MRecAdUnitId);
}

// Looks without clearing. It is true only from the SDK's reward event until the next OnFrame()
// takes the flag.
bool MediationAdNetwork::RewardVideoFlag() const { return *link_ && (*link_)->rewardVideoFlag.load(); }

// Asks the SDK each time; no loaded state is kept here that could go stale.
bool MediationAdNetwork::IsInterstitialAdLoaded() const {
  return MediationSdk::Get().IsReady(Kind::Interstitial, InterstitialAdUnitId);
}

void MediationAdNetwork::ShowInterstitial() { MediationSdk::Get().Show(Kind::Interstitial, InterstitialAdUnitId); }

bool MediationAdNetwork::IsRewardedAdLoaded() const {
  return MediationSdk::Get().IsReady(Kind::Rewarded, RewardedAdUnitId);
}

// The callback is stored before the video starts, so it is in place whenever the reward comes, and
// it replaces one still waiting. It is run with true or not at all: a video closed early brings no
// call with false.
void MediationAdNetwork::ShowRewardedAd(std::function<void(bool)> callback) {
  *actionToCallOnRewardedAdReceivedReward = std::move(callback);
  MediationSdk::Get().Show(Kind::Rewarded, RewardedAdUnitId);
}

bool MediationAdNetwork::IsRewardedInterstitialLoaded() const {
  return MediationSdk::Get().IsReady(Kind::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// Takes no callback, as no reward is granted for this kind.
void MediationAdNetwork::ShowRewardedInterstitialAd() {
  MediationSdk::Get().Show(Kind::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// Also called by the loaded handler and after a full-screen ad is dismissed, not just by the
// facade.
void MediationAdNetwork::ShowBanner() { MediationSdk::Get().Show(Kind::Banner, BannerAdUnitId); }
void MediationAdNetwork::HideBanner() { MediationSdk::Get().Hide(Kind::Banner, BannerAdUnitId); }

void MediationAdNetwork::ShowMRec() {
  MediationSdk::Get().Show(Kind::MRec, MRecAdUnitId);
  Log::Info("<color=#00ff00> ===> ShowMRec() </color>");
}

void MediationAdNetwork::HideMRec() {
  MediationSdk::Get().Hide(Kind::MRec, MRecAdUnitId);
  Log::Info("<color=#00ff00> ===> HideMRec() </color>");
}

// The stored callback, the Link and the started flag are not registered, as they belong to one
// run. ShowRewardedAd(), which needs a callback, is not among the operations.
TARVELO_REGISTER(MediationAdNetwork) {
  TARVELO_FIELDS(SdkKey, CanShowBanner, BannerAdUnitId, CanShowMrec, MRecAdUnitId, CanShowInt, InterstitialAdUnitId,
                 CanShowRewardVideo, RewardedAdUnitId, CanShowRewardInt, RewardedInterstitialAdUnitId, isBannerShowing,
                 isMRecShowing, interstitialRetryAttempt, rewardedRetryAttempt, rewardedInterstitialRetryAttempt);
  TARVELO_OPERATIONS(ShowInterstitial, ShowRewardedInterstitialAd, ShowBanner, HideBanner, ShowMRec, HideMRec);
}

}  // namespace tarvelo
