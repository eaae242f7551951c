/*
 * Creates the direct SDK's views and full-screen ads, and turns their events into log lines,
 * reloads and a revenue report. Begin() runs once and sends the first request for each kind of ad
 * that is switched on. SDK callbacks carry a function from Poster() instead of the adapter, so a
 * handler runs only while the Link still points at a living adapter. The Link must therefore exist
 * before any request is made. A full-screen ad goes round in a circle: it is loaded, held, shown,
 * and its close or failure to open calls the same request method again.
 */
#include "game/ads/DirectAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/data/Registry.h"
#include "game/ads/AdRevenue.h"
#include "game/state/GlobalValue.h"

namespace tarvelo {

// The adapter owns the Link and posted work holds it weakly. A task that outlives the adapter
// finds either no Link or a null self, and does nothing.
struct DirectAdNetwork::Link {
  DirectAdNetwork* self = nullptr;  // main thread only
};

namespace {

// Fills {0}, {1} and {2} in turn, replacing the first occurrence of each. A mark that the text
// lacks is passed over, so spare arguments are ignored: "paid {0} {1}." with "1500" and "USD"
// gives "paid 1500 USD."
std::string Format(std::string text, const std::string& a, const std::string& b = "", const std::string& c = "") {
  const std::string args[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), args[i]);
  }
  return text;
}

}  // namespace

DirectAdNetwork::DirectAdNetwork(const DirectAdNetwork&) = default;

// Covers an adapter that goes without OnDestroyed(). The Link is null when OnFirstFrame() never
// ran, hence the check.
DirectAdNetwork::~DirectAdNetwork() {
  if (*link_) (*link_)->self = nullptr;
}

// The returned function can be called from the SDK's thread because it touches only the weak
// pointer. Whether the adapter still lives is asked inside the posted task, on the main thread,
// where self is also cleared, so the adapter cannot go between the check and the call. Made before
// OnFirstFrame(), the weak pointer is empty and every handler given to it is dropped.
std::function<void(std::function<void(DirectAdNetwork&)>)> DirectAdNetwork::Poster() const {
  std::weak_ptr<Link> weak = *link_;
  return [weak](std::function<void(DirectAdNetwork&)> handle) {
    MainThreadQueue::Post([weak, handle = std::move(handle)] {
      if (auto link = weak.lock(); link && link->self) handle(*link->self);
    });
  };
}

// Reads isDebug at the moment of writing, so a change also applies to ads that are already loaded.
// The caller has built the text either way.
void DirectAdNetwork::Diag(const std::string& line) const {
  if (isDebug) Log::Info(line);
}

// The Link is set up before the routine starts, because Begin() makes its posters from it.
void DirectAdNetwork::OnFirstFrame() {
  *link_ = std::make_shared<Link>();
  (*link_)->self = this;
  // The adapter is passed as a parameter and not captured: parameters are copied into the
  // coroutine's frame, while captures would end with this temporary lambda at the first wait.
  StartRoutine([](DirectAdNetwork* self) -> Routine {
    co_await Wait::Until([] { return GlobalValue::PrivacyPoilcy() == 1; });
    self->Begin();
  }(this));
}

// The flag goes up before the requests, so a second call starts nothing twice.
void DirectAdNetwork::Begin() {
  if (*started_) return;
  *started_ = true;
  auto post = Poster();
  const std::string name = DirectSdk::Get().Name();
  // The completion only writes a line. It takes the name by value, as it may run after this method
  // has returned.
  DirectSdk::Get().Initialize([post, name] {
    post([name](DirectAdNetwork& self) { self.Diag(name + " initialised: banner"); });
  });
  // The requests do not wait for the initialisation to complete.
  if (CanShowBanner) RequestBanner();
  if (CanShowMrec) RequestMRec();
  if (CanShowInt) RequestInterstitial();
  if (CanShowReward) RequestRewarded();
}

// Each call replaces the view: the old one is destroyed first, so two banners never stand in the
// same corner. The handlers belong to the view and are attached again each time, before LoadAd()
// can raise an event.
void DirectAdNetwork::RequestBanner() {
  if (*_bannerView) (*_bannerView)->Destroy();
  *_bannerView = DirectSdk::Get().CreateBannerView(bannerAdUnit, DirectSdk::AdSize::Banner(), DirectSdk::AdPosition::TopRight);
  auto post = Poster();
  // The banner's lines are written whatever isDebug says.
  auto line = [post](const char* text) {
    // The text is kept as a bare pointer and read later on the main thread, so pass string
    // literals only.
    return [post, text] { post([text](DirectAdNetwork&) { Log::Info(text); }); };
  };
  DirectSdk::Events e;
  e.loaded = line("Banner ad loaded.");
  e.loadFailed = [post](const DirectSdk::AdError& error) {
    // The message is copied because the error is only a reference, and the task runs after the
    // callback has returned.
    post([message = error.message](DirectAdNetwork&) { Log::Info("Banner ad failed to load with error: ", message); });
  };
  e.impression = line("Banner ad recorded an impression.");
  e.clicked = line("Banner ad recorded a click.");
  e.opened = line("Banner ad opening.");
  e.closed = [post] {
    // Posting matters here beyond the log line: RequestBanner() destroys the view that raised this
    // event, and so does it from the main thread's queue, not inside the view's own callback.
    post([](DirectAdNetwork& self) {
      Log::Info("Banner ad closed.");
      self.RequestBanner();  // a fresh banner replaces the one that was clicked
    });
  };
  e.paid = [post](const DirectSdk::AdValue& value) {
    post([value](DirectAdNetwork&) {
      Log::Info(Format("{0} (currency: {1}, value: {2}", "Banner ad received a paid event.", value.currencyCode,
                       std::to_string(value.valueMicros)));
    });
  };
  (*_bannerView)->AddHandlers(std::move(e));
  (*_bannerView)->LoadAd(CreateAdRequest());
}

// Makes the view and its handlers only when there is none; with a view in place it just loads
// another ad into it, so handlers are not attached twice. It ends hidden in both cases, and a
// caller who wants it seen must call Show() afterwards.
void DirectAdNetwork::RequestMRec() {
  auto post = Poster();
  if (!*_mRecView) {
    Diag("Creating MRec view");
    *_mRecView = DirectSdk::Get().CreateBannerView(mRecAdUnit, DirectSdk::AdSize::MediumRectangle(), 15, 74);
    auto diag = [post](const char* text) {
      return [post, text] { post([text](DirectAdNetwork& self) { self.Diag(text); }); };
    };
    DirectSdk::Events e;
    e.loaded = [post] {
      post([](DirectAdNetwork& self) {
        // Reads whichever view is held when the task runs. After a refresh in between, that is the
        // newer one.
        const std::string response = *self._mRecView ? (*self._mRecView)->ResponseInfo() : "";
        self.Diag("<color=#00ff00> ===> MRec view loaded an ad with response : </color>" + response);
      });
    };
    e.loadFailed = [post](const DirectSdk::AdError& error) {
      post([text = error.ToString()](DirectAdNetwork& self) {
        self.Diag("<color=#FF0000> MRec view failed to load an ad with error :  </color>" + text);
      });
    };
    e.paid = [post](const DirectSdk::AdValue& value) {
      // The one paid event in this adapter that goes to AdRevenue; the others only write a line.
      // The amount is passed on in micros, unconverted, with its currency.
      post([value](DirectAdNetwork& self) {
        self.Diag(Format("MRec view paid {0} {1}.", std::to_string(value.valueMicros), value.currencyCode));
        AdRevenueReport report;
        report.source = AdRevenueReport::Source::Direct;
        report.adUnit = self.impMRec.adUnit;
        report.format = self.impMRec.format;
        report.valueMicros = value.valueMicros;
        report.currency = value.currencyCode;
        AdRevenue::Report(report);
      });
    };
    e.impression = diag("MRec view recorded an impression.");
    e.clicked = diag("MRec view was clicked.");
    e.opened = diag("MRec view full screen content opened.");
    e.closed = diag("MRec view full screen content closed.");
    (*_mRecView)->AddHandlers(std::move(e));
    // The paid handler takes the ad unit and format of its report from here.
    impMRec = {mRecAdUnit, "MREC"};
  }
  Diag("Loading MRec ad.");
  (*_mRecView)->LoadAd(CreateAdRequest());
  (*_mRecView)->Hide();  // until ShowMRec()
}

// Drops the held ad before asking for the next, so ShowInterstitialAd() has nothing to show until
// the new one has loaded.
void DirectAdNetwork::RequestInterstitial() {
  if (*_interstitialAd) {
    (*_interstitialAd)->Destroy();
    *_interstitialAd = nullptr;
  }
  Diag("  Loading the interstitial ad.");
  auto post = Poster();
  DirectSdk::Get().LoadInterstitial(
      interstitialAdUnit, CreateAdRequest(),
      [post](std::shared_ptr<DirectSdk::FullScreenAd> ad, std::optional<DirectSdk::AdError> error) {
        // The task holds the ad by shared pointer, which keeps it alive until the main thread
        // takes it over. If the adapter has gone by then, the handler is skipped and this
        // reference is released with the task.
        post([ad, error](DirectAdNetwork& self) {
          if (!ad || error) {
            self.Diag(Format("<color=#FF0000> interstitial ad failed to load an ad with error : </color> {0}",
                             error ? error->ToString() : "no ad"));
            return;  // no retry: it stays empty until a close or a failure to open asks again
          }
          self.Diag(Format("<color=#00ff00> Interstitial ad loaded with response : </color> {0}", ad->ResponseInfo()));
          *self._interstitialAd = ad;
          // The ad's handlers hold this poster and not the ad itself, so the ad does not keep
          // itself alive through them.
          auto again = self.Poster();
          auto diag = [again](const char* text) {
            return [again, text] { again([text](DirectAdNetwork& me) { me.Diag(text); }); };
          };
          DirectSdk::Events events;
          events.paid = [again](const DirectSdk::AdValue& v) {
            again([v](DirectAdNetwork& me) {
              me.Diag(Format("  Interstitial ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
            });
          };
          events.impression = diag("Interstitial ad recorded an impression.");
          events.clicked = diag("  Interstitial ad was clicked.");
          events.opened = diag("  Interstitial ad full screen content opened.");
          events.closed = diag("  Interstitial ad full screen content closed.");
          events.failedToOpen = [again](const DirectSdk::AdError& e) {
            again([text = e.ToString()](DirectAdNetwork& me) {
              me.Diag("<color=#FF0000>Interstitial ad failed to open full screen content with error : </color>" + text);
            });
          };
          ad->AddHandlers(std::move(events));
          // A set of its own for the events that load the next ad; the set above only writes
          // lines. Both events lead back to RequestInterstitial(), which destroys this ad.
          DirectSdk::Events reload;
          reload.closed = [again] {
            again([](DirectAdNetwork& me) {
              me.Diag("<color=#00ff00> Interstitial Ad full screen content closed and Requesting other inter "
                      "ad................... </color>");
              me.RequestInterstitial();
            });
          };
          reload.failedToOpen = [again](const DirectSdk::AdError& e) {
            again([text = e.ToString()](DirectAdNetwork& me) {
              me.Diag("<color=#FF0000> Interstitial ad failed to open full screen content with error : </color>" + text);
              me.RequestInterstitial();
            });
          };
          ad->AddHandlers(std::move(reload));
        });
      });
}

// Same cycle as RequestInterstitial(), on its own ad unit: drop the held ad, load, attach the line
// handlers, then the reload handlers.
void DirectAdNetwork::RequestRewarded() {
  if (*_rewardedAd) {
    (*_rewardedAd)->Destroy();
    *_rewardedAd = nullptr;
  }
  Diag("Loading the rewarded ad.");
  auto post = Poster();
  DirectSdk::Get().LoadRewarded(
      rewardedAdUnit, CreateAdRequest(),
      [post](std::shared_ptr<DirectSdk::FullScreenAd> ad, std::optional<DirectSdk::AdError> error) {
        post([ad, error](DirectAdNetwork& self) {
          // As with the interstitial, a failed load leaves the slot empty and is not tried again
          // by itself.
          if (!ad || error) {
            self.Diag("<color=#FF0000>Rewarded ad failed to load an ad with error : </color>" +
                      (error ? error->ToString() : std::string("no ad")));
            return;
          }
          self.Diag("<color=#00ff00>Rewarded ad loaded with response : </color>" + ad->ResponseInfo());
          *self._rewardedAd = ad;
          auto again = self.Poster();
          auto diag = [again](const char* text) {
            return [again, text] { again([text](DirectAdNetwork& me) { me.Diag(text); }); };
          };
          DirectSdk::Events events;
          events.paid = [again](const DirectSdk::AdValue& v) {
            again([v](DirectAdNetwork& me) {
              me.Diag(Format("Rewarded ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
            });
          };
          events.impression = diag("Rewarded ad recorded an impression.");
          events.clicked = diag("Rewarded ad was clicked.");
          events.opened = diag("Rewarded ad full screen content opened.");
          events.closed = diag("Rewarded ad full screen content closed.");
          events.failedToOpen = [again](const DirectSdk::AdError& e) {
            again([text = e.ToString()](DirectAdNetwork& me) {
              me.Diag("Rewarded ad failed to open full screen content with error : " + text);
            });
          };
          ad->AddHandlers(std::move(events));
          DirectSdk::Events reload;
          reload.closed = [again] {
            again([](DirectAdNetwork& me) {
              me.Diag("Rewarded Ad full screen content closed.");
              me.RequestRewarded();
            });
          };
          reload.failedToOpen = [again](const DirectSdk::AdError& e) {
            again([text = e.ToString()](DirectAdNetwork& me) {
              me.Diag("Rewarded ad failed to open full screen content with error : " + text);
              me.RequestRewarded();
            });
          };
          ad->AddHandlers(std::move(reload));
        });
      });
}

// Showing means requesting a new banner, not revealing the hidden one, so each call costs a load.
void DirectAdNetwork::ShowBanner() { RequestBanner(); }

void DirectAdNetwork::HideBanner() {
  if (*_bannerView) (*_bannerView)->Hide();
}

void DirectAdNetwork::ShowMRec() { RefreshMRec(); }

// Builds the rectangle anew each time it is to be shown, in place of the hidden one that was
// prepared. It starts the SDK's initialisation again but does not wait for it.
void DirectAdNetwork::RefreshMRec() {
  auto post = Poster();
  const std::string name = DirectSdk::Get().Name();
  DirectSdk::Get().Initialize([post, name] {
    post([name](DirectAdNetwork& self) { self.Diag(name + " initialised: MRec"); });
  });
  // The pointer must be cleared as well as destroyed: RequestMRec() creates a view only when it
  // finds none, and would otherwise load into the destroyed one. Show() comes last because
  // RequestMRec() ends by hiding the view.
  if (*_mRecView) {
    Diag("  Destroying MRec view.");
    (*_mRecView)->Destroy();
    *_mRecView = nullptr;
  }
  RequestMRec();
  (*_mRecView)->Show();
}

void DirectAdNetwork::HideMRec() {
  if (*_mRecView) (*_mRecView)->Hide();
}

// The ad stays held while it is on screen. Its close event then has RequestInterstitial() destroy
// it and load the next.
void DirectAdNetwork::ShowInterstitialAd() {
  if (*_interstitialAd && (*_interstitialAd)->CanShowAd()) {
    Diag("<color=#FFFF00> Showing interstitial ad. </color>");
    (*_interstitialAd)->Show();
  } else {
    Diag("<color=#FF0000> Interstitial ad is not ready yet. </color>");
  }
}

// Returns without a line when there is no ad or it can no longer be shown.
void DirectAdNetwork::ShowRewardedAd() {
  if (!*_rewardedAd || !(*_rewardedAd)->CanShowAd()) return;
  auto post = Poster();
  // Grants nothing to the player: the game's rewarded videos come through the mediation adapter.
  (*_rewardedAd)->Show([post](const DirectSdk::Reward& reward) {
    post([reward](DirectAdNetwork& self) {
      // Trims the zeros that std::to_string puts after a fractional amount: "10.000000" becomes
      // "10." and then "10", while "0.500000" becomes "0.5".
      std::string amount = std::to_string(reward.amount);
      amount.erase(amount.find_last_not_of('0') + 1);
      if (!amount.empty() && amount.back() == '.') amount.pop_back();
      self.Diag(Format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.type, amount));
    });
  });
}

// The Link is cut first, so that handlers still waiting in the queue cannot request new ads for an
// adapter that is going.
void DirectAdNetwork::OnDestroyed() {
  if (*link_) (*link_)->self = nullptr;
  // What this adapter put on screen goes with it.
  if (*_bannerView) (*_bannerView)->Destroy();
  if (*_mRecView) (*_mRecView)->Destroy();
}

TARVELO_REGISTER(AdImpressionData) { TARVELO_FIELDS(adUnit, format); }

// The views, the loaded ads, the Link and the started flag are not registered: they are made at
// run time.
TARVELO_REGISTER(DirectAdNetwork) {
  TARVELO_FIELDS(AppId, CanShowBanner, bannerAdUnit, CanShowMrec, mRecAdUnit, CanShowInt, interstitialAdUnit, CanShowReward,
                 rewardedAdUnit, impBanner, impMRec, isDebug);
  TARVELO_OPERATIONS(ShowBanner, HideBanner, ShowMRec, RefreshMRec, HideMRec, ShowInterstitialAd, ShowRewardedAd);
}

}  // namespace tarvelo
