/*
 * Answers the DirectSdk interface locally: loads succeed or fail by random draws against the
 * unit's settings, and the ads appear on AdStage. View and Ad are thin handles holding an id,
 * while their state sits in views_ and ads_ under mutex_, shared by the game's calls, the worker
 * and the main thread. A load is checked, waits out its delay on the worker and ends in a loaded
 * or failed answer; a visible view's ad is then posted to the main thread. Handlers run on the
 * worker with the mutex released. Initialize must come before a load, or the load fails.
 */
#include "kits/adsdk/LocalDirectSdk.h"

#include "engine/core/MainThreadQueue.h"
#include "kits/adsdk/AdSdkClock.h"
#include "kits/adsdk/AdStage.h"

namespace tarvelo {
namespace {

// The pointer is allocated once and not freed, so a late call during program exit still finds it.
std::unique_ptr<DirectSdk>& InstalledDirect() {
  static std::unique_ptr<DirectSdk>* installed = new std::unique_ptr<DirectSdk>;
  return *installed;
}

}  // namespace

std::string DirectSdk::AdError::ToString() const {
  return "{ code: " + std::to_string(code) + ", message: " + message + " }";
}

// An installed SDK wins; with none installed, the local one answers.
DirectSdk& DirectSdk::Get() {
  if (InstalledDirect()) return *InstalledDirect();
  return LocalDirectSdk::Instance();
}

// Installing destroys the SDK installed before, so a reference taken from Get() earlier must not
// be kept across this call. Installing null brings the local SDK back.
void DirectSdk::Install(std::unique_ptr<DirectSdk> sdk) { InstalledDirect() = std::move(sdk); }

// A banner view as the game holds it: every call goes to the SDK by the view's number.
class LocalDirectSdk::View : public DirectSdk::BannerView {
 public:
  View(LocalDirectSdk& sdk, int id) : sdk_(sdk), id_(id) {}
  void AddHandlers(Events events) override {
    std::lock_guard lock(sdk_.mutex_);
    sdk_.views_[id_].handlers.push_back(std::move(events));
  }
  void LoadAd(const AdRequest&) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  // True only when an ad is loaded as well. A new view starts with visible set, so it answers
  // false until its first load succeeds, then true without any call to Show.
  bool Visible() const override {
    std::lock_guard lock(sdk_.mutex_);
    auto v = sdk_.views_.find(id_);
    return v != sdk_.views_.end() && v->second.visible && v->second.loaded && !v->second.destroyed;
  }
  // Empty until the first successful load, because the advertiser is drawn only then.
  std::string ResponseInfo() const override {
    std::lock_guard lock(sdk_.mutex_);
    auto v = sdk_.views_.find(id_);
    return v == sdk_.views_.end() || !v->second.loaded ? "" : sdk_.ResponseLocked(v->second.unit, v->second.advertiser);
  }

 private:
  LocalDirectSdk& sdk_;
  int id_;
};

class LocalDirectSdk::Ad : public DirectSdk::FullScreenAd {
 public:
  Ad(LocalDirectSdk& sdk, int id) : sdk_(sdk), id_(id) {}
  void AddHandlers(Events events) override {
    std::lock_guard lock(sdk_.mutex_);
    sdk_.ads_[id_].handlers.push_back(std::move(events));
  }
  // An ad is good for one showing: ShowAd sets shown and nothing clears it, so the game has to
  // load another.
  bool CanShowAd() const override {
    std::lock_guard lock(sdk_.mutex_);
    auto a = sdk_.ads_.find(id_);
    return a != sdk_.ads_.end() && !a->second.shown && !a->second.destroyed;
  }
  void Show(std::function<void(const Reward&)> onReward) override { sdk_.ShowAd(id_, std::move(onReward)); }
  void Destroy() override {
    std::lock_guard lock(sdk_.mutex_);
    sdk_.ads_[id_].destroyed = true;
  }
  std::string ResponseInfo() const override {
    std::lock_guard lock(sdk_.mutex_);
    auto a = sdk_.ads_.find(id_);
    return a == sdk_.ads_.end() ? "" : sdk_.ResponseLocked(a->second.unit, a->second.advertiser);
  }

 private:
  LocalDirectSdk& sdk_;
  int id_;
};

LocalDirectSdk& LocalDirectSdk::Instance() {
  static LocalDirectSdk* sdk = new LocalDirectSdk;  // lives for the run, as its thread does
  return *sdk;
}

LocalDirectSdk::LocalDirectSdk() : LocalSdkBase("AdSdk/Direct") {}

std::string LocalDirectSdk::Name() const {
  std::lock_guard lock(mutex_);
  return settings_.sdkName.empty() ? "Local ad network" : settings_.sdkName;
}

// nextId_ keeps counting across a reset, so a view or ad still held from before does not share its
// id with a new one.
void LocalDirectSdk::ResetState() {
  ResetBase();
  std::lock_guard lock(mutex_);
  initialised_ = false;
  views_.clear();
  ads_.clear();
  slotOwner_.clear();
}

void LocalDirectSdk::Initialize(std::function<void()> onComplete) {
  AdSdkClock::Start();
  {
    std::lock_guard lock(mutex_);
    EnsureSettingsLocked();
    // Set at once, not when onComplete runs 0.1 s later, so a load made in between is already
    // accepted.
    initialised_ = true;
  }
  worker_.Schedule(0.1, std::move(onComplete));
}

// The caller holds mutex_. The index wraps round the list, so it stays in range if the list is now
// shorter: index 5 of 3 advertisers names number 2.
std::string LocalDirectSdk::ResponseLocked(const std::string& unit, size_t advertiser) const {
  std::string who = settings_.advertisers.empty() ? "" : settings_.advertisers[advertiser % settings_.advertisers.size()].name;
  return "{ adUnit: " + unit + ", network: " + settings_.networkName + ", advertiser: " + who + " }";
}

// Returns an empty string when the unit may load; otherwise the error text, with its number in
// code, which is left alone on success. The caller holds mutex_. A missing initialisation is
// reported ahead of an unknown unit or one of another format.
std::string LocalDirectSdk::CheckLocked(const std::string& unit, AdUnitFormat format, int& code) {
  EnsureSettingsLocked();
  const AdUnitSettings* u = settings_.Unit(unit);
  if (!initialised_) {
    code = kCodeNotInitialised;
    return kNotInitialised;
  }
  if (!u || u->format != format) {
    code = kCodeInvalidUnit;
    return kInvalidAdUnit;
  }
  return "";
}

std::shared_ptr<DirectSdk::BannerView> LocalDirectSdk::CreateBannerView(const std::string& unit, AdSize size,
                                                                        AdPosition position) {
  return NewView(unit, size, position, {0, 0});
}

std::shared_ptr<DirectSdk::BannerView> LocalDirectSdk::CreateBannerView(const std::string& unit, AdSize size, int x,
                                                                        int y) {
  return NewView(unit, size, AdPosition::Custom, {x, y});
}

// The unit is not checked here: a view of an unknown unit is made all the same, and its LoadAd
// reports the error.
std::shared_ptr<DirectSdk::BannerView> LocalDirectSdk::NewView(const std::string& unit, AdSize size,
                                                              AdPosition position, glm::ivec2 at) {
  AdSdkClock::Start();
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  ViewState& v = views_[id];
  v.unit = unit;
  // A banner is never smaller than the standard size.
  v.size = {std::max(size.width, AdSize::Banner().width), std::max(size.height, AdSize::Banner().height)};
  v.position = position;
  v.at = at;
  return std::make_shared<View>(*this, id);
}

// Handlers are copied under the lock and called after it is released, so a handler may call back
// into the SDK. A destroyed view stays silent, even for events scheduled before its Destroy.
void LocalDirectSdk::EmitView(int id, const std::function<void(const Events&)>& call) {
  std::vector<Events> handlers;
  {
    std::lock_guard lock(mutex_);
    auto v = views_.find(id);
    if (v == views_.end() || v->second.destroyed) return;
    handlers = v->second.handlers;
  }
  for (const Events& e : handlers) call(e);
}

// Same copying as EmitView, but a destroyed ad still reports: one destroyed while on screen can
// yet send its closed event.
void LocalDirectSdk::EmitAd(int id, const std::function<void(const Events&)>& call) {
  std::vector<Events> handlers;
  {
    std::lock_guard lock(mutex_);
    auto a = ads_.find(id);
    if (a == ads_.end()) return;
    handlers = a->second.handlers;
  }
  for (const Events& e : handlers) call(e);
}

void LocalDirectSdk::View::LoadAd(const AdRequest&) {
  // The tasks below capture the SDK and the id rather than this, because the game may drop its
  // View before they run.
  LocalDirectSdk& sdk = sdk_;
  const int id = id_;
  int code = 0;
  std::string error;
  double delay = 0;
  uint64_t generation = 0;
  {
    std::lock_guard lock(sdk.mutex_);
    ViewState& v = sdk.views_[id];
    if (v.destroyed) return;
    // The format follows from the height alone: 50 is a banner, 250 a medium rectangle.
    const bool mrec = v.size.height > AdSize::Banner().height;
    error = sdk.CheckLocked(v.unit, mrec ? AdUnitFormat::MRec : AdUnitFormat::Banner, code);
    if (error.empty()) {
      v.loading = true;
      // A newer LoadAd replaces one still waiting. Two calls in a row take generations 1 and 2;
      // when the first task arrives with 1, ViewLoaded finds 2 and drops it, so only the second is
      // answered.
      generation = ++v.generation;
      // Unit() cannot be null here, as CheckLocked has just found the unit under the same lock.
      delay = sdk.settings_.Unit(v.unit)->loadDelay;
    }
  }
  if (!error.empty()) {
    // Even an immediate failure goes through the worker, so the handler hears it on the SDK's
    // thread like any other answer.
    sdk.worker_.Schedule(0, [&sdk, id, code, error] {
      sdk.EmitView(id, [&](const Events& e) {
        if (e.loadFailed) e.loadFailed(AdError{code, error});
      });
    });
    return;
  }
  sdk.worker_.Schedule(delay, [&sdk, id, generation] { sdk.ViewLoaded(id, generation); });
}

// Runs on the worker when a load or a refresh falls due, and decides its result. A failure leaves
// loaded and the advertiser as they were, so an earlier ad stays up, but it schedules no refresh:
// the next one needs a new successful load.
void LocalDirectSdk::ViewLoaded(int id, uint64_t generation) {
  std::string error;
  bool onScreen = false;
  float refresh = 0;
  {
    std::lock_guard lock(mutex_);
    ViewState& v = views_[id];
    if (v.destroyed || !v.loading || v.generation != generation) return;
    v.loading = false;
    // Looked up again, since the settings may have changed during the delay. A forced failure
    // comes first and skips the fill draw. Otherwise a draw below fill succeeds: with a fill of
    // 0.8, a draw of 0.5 loads and 0.9 fails.
    const AdUnitSettings* u = settings_.Unit(v.unit);
    if (!u) {
      error = kInvalidAdUnit;
    } else if (!TakeForcedFailureLocked(v.unit, error) && DrawLocked() >= u->fill) {
      error = u->loadErrors[DrawIndexLocked(u->loadErrors.size())];
    }
    if (error.empty()) {
      v.loaded = true;
      v.advertiser = DrawIndexLocked(settings_.advertisers.size());
      // A hidden view still loads and refreshes; it is only kept off the screen until Show.
      onScreen = v.visible;
      refresh = u->refresh;
    }
  }
  if (!error.empty()) {
    EmitView(id, [&](const Events& e) {
      if (e.loadFailed) e.loadFailed(AdError{kCodeNoFill, error});
    });
    return;
  }
  // AdStage belongs to the main thread and this is the worker, hence the post. PutOnScreen checks
  // the view again, as it may be hidden or destroyed by then.
  if (onScreen) MainThreadQueue::Post([this, id] { PutOnScreen(id); });
  EmitView(id, [](const Events& e) {
    if (e.loaded) e.loaded();
  });
  if (refresh > 0) {
    // A refresh has no load delay: it takes the next generation and goes straight to ViewLoaded,
    // which schedules the one after it.
    worker_.Schedule(refresh, [this, id] {
      uint64_t next = 0;
      {
        std::lock_guard lock(mutex_);
        ViewState& v = views_[id];
        // A load the game asked for is under way; its own success starts the next refresh, so this
        // one ends here.
        if (v.destroyed || v.loading) return;
        v.loading = true;
        next = ++v.generation;
      }
      ViewLoaded(id, next);
    });
  }
}

// Views of one kind share a slot, and slotOwner_ records which of them has it.
std::string LocalDirectSdk::SlotOfLocked(const ViewState& v) const {
  return v.size.height > AdSize::Banner().height ? "DirectMRec" : "DirectBanner";
}

// Main thread: the view's ad on its slot, with its impression and paid events.
void LocalDirectSdk::PutOnScreen(int id) {
  // These copies are filled under the lock, so that AdStage and the callbacks work without it.
  Advertiser advertiser;
  AdSlotPlacement placement;
  std::string slot;
  AdValue value;
  {
    std::lock_guard lock(mutex_);
    auto found = views_.find(id);
    if (found == views_.end()) return;
    const ViewState& v = found->second;
    // Show on a view with no ad yet stops here; visible stays set, and ViewLoaded posts this
    // method again once an ad arrives.
    if (v.destroyed || !v.visible || !v.loaded || settings_.advertisers.empty()) return;
    advertiser = settings_.advertisers[v.advertiser % settings_.advertisers.size()];
    placement.size = {static_cast<float>(v.size.width), static_cast<float>(v.size.height)};
    switch (v.position) {
      case AdPosition::TopRight: placement.anchor = {1, 1}; break;
      case AdPosition::TopLeft: placement.anchor = {0, 1}; break;
      case AdPosition::Top: placement.anchor = {0.5f, 1}; break;
      case AdPosition::Bottom: placement.anchor = {0.5f, 0}; break;
      // Anchors count y upwards, so y changes sign: a view at x 10, y 20 gets the offset {10, -20}
      // from the top-left corner.
      case AdPosition::Custom:  // from the top-left corner, y downwards
        placement.anchor = {0, 1};
        placement.offset = {static_cast<float>(v.at.x), -static_cast<float>(v.at.y)};
        break;
    }
    slot = SlotOfLocked(v);
    placement.keepScreenSize = slot == "DirectBanner";
    // The latest view put up takes the slot over, which keeps a later Hide of the previous owner
    // from clearing it.
    slotOwner_[slot] = id;
    if (const AdUnitSettings* u = settings_.Unit(v.unit)) value = {u->revenueMicros, u->currency};
  }
  // The click comes on the main thread: its events are handed to the worker, clicked before
  // opened, while the page opens right here. The closed event waits until the player closes that
  // page.
  AdStage::ShowSlot(slot, placement, advertiser, [this, id, advertiser] {
    worker_.Schedule(0, [this, id] {
      EmitView(id, [](const Events& e) {
        if (e.clicked) e.clicked();
      });
      EmitView(id, [](const Events& e) {
        if (e.opened) e.opened();
      });
    });
    AdStage::OpenAdvertiserPage(advertiser, [this, id] {
      worker_.Schedule(0, [this, id] {
        EmitView(id, [](const Events& e) {
          if (e.closed) e.closed();
        });
      });
    });
  });
  // Each time an ad is put up it reports an impression and then its value, so every refresh of a
  // visible view is paid anew.
  worker_.Schedule(0, [this, id, value] {
    EmitView(id, [](const Events& e) {
      if (e.impression) e.impression();
    });
    EmitView(id, [&](const Events& e) {
      if (e.paid) e.paid(value);
    });
  });
}

// visible is set even before an ad is loaded, which lets a later load bring the view up. The lock
// ends before PutOnScreen, which takes it again.
void LocalDirectSdk::View::Show() {
  {
    std::lock_guard lock(sdk_.mutex_);
    ViewState& v = sdk_.views_[id_];
    if (v.destroyed) return;
    v.visible = true;
  }
  sdk_.PutOnScreen(id_);
}

void LocalDirectSdk::View::Hide() {
  std::string slot;
  {
    std::lock_guard lock(sdk_.mutex_);
    ViewState& v = sdk_.views_[id_];
    v.visible = false;
    slot = sdk_.SlotOfLocked(v);
    auto owner = sdk_.slotOwner_.find(slot);
    // Only the slot's owner may clear it. If banner 1 is shown and then banner 2, hiding 1 marks
    // it hidden and returns here, leaving 2 on screen.
    if (owner == sdk_.slotOwner_.end() || owner->second != id_) return;
    sdk_.slotOwner_.erase(owner);
  }
  AdStage::HideSlot(slot);
}

// Hide comes first, while the entry still leads to its slot, and outside the lock, which it takes
// itself. The entry stays in views_ with destroyed set, so tasks still queued for this id find the
// flag and stop.
void LocalDirectSdk::View::Destroy() {
  Hide();
  std::lock_guard lock(sdk_.mutex_);
  sdk_.views_[id_].destroyed = true;
  sdk_.views_[id_].handlers.clear();
}

void LocalDirectSdk::LoadInterstitial(const std::string& unit, const AdRequest&, LoadCompletion done) {
  LoadFullScreen(unit, false, std::move(done));
}

void LocalDirectSdk::LoadRewarded(const std::string& unit, const AdRequest&, LoadCompletion done) {
  LoadFullScreen(unit, true, std::move(done));
}

// Shared by interstitials and rewarded ads. done gets either an ad or an error, on the worker.
// Requests are independent: two calls for one unit give two ads with their own ids, where a view's
// second load would replace its first.
void LocalDirectSdk::LoadFullScreen(const std::string& unit, bool rewarded, LoadCompletion done) {
  AdSdkClock::Start();
  int code = 0;
  std::string error;
  double delay = 0;
  {
    std::lock_guard lock(mutex_);
    error = CheckLocked(unit, rewarded ? AdUnitFormat::Rewarded : AdUnitFormat::Interstitial, code);
    if (error.empty()) delay = settings_.Unit(unit)->loadDelay;
  }
  if (!error.empty()) {
    worker_.Schedule(0, [done, code, error] {
      if (done) done(nullptr, AdError{code, error});
    });
    return;
  }
  // The unit is captured by name and looked up again after the delay; no pointer into the settings
  // is kept while the lock is released.
  worker_.Schedule(delay, [this, unit, rewarded, done] {
    std::string failure;
    int id = 0;
    {
      std::lock_guard lock(mutex_);
      const AdUnitSettings* u = settings_.Unit(unit);
      if (!u) {
        failure = kInvalidAdUnit;
      } else if (!TakeForcedFailureLocked(unit, failure) && DrawLocked() >= u->fill) {
        failure = u->loadErrors[DrawIndexLocked(u->loadErrors.size())];
      }
      if (failure.empty()) {
        // An id and its state exist only once the load succeeds, so a failed load leaves nothing
        // in ads_.
        id = nextId_++;
        AdState& a = ads_[id];
        a.unit = unit;
        a.rewarded = rewarded;
        a.advertiser = DrawIndexLocked(settings_.advertisers.size());
      }
    }
    // The lock is released by now, so done may start another load or show the ad.
    if (!done) return;
    if (!failure.empty()) {
      done(nullptr, AdError{kCodeNoFill, failure});
    } else {
      done(std::make_shared<Ad>(*this, id), std::nullopt);
    }
  });
}

// Called on the main thread, since it asks and opens AdStage directly. An ad already shown or
// destroyed, or another one on screen, makes it return without any event.
void LocalDirectSdk::ShowAd(int id, std::function<void(const Reward&)> onReward) {
  FullScreenAdSpec spec;
  std::string displayError;
  AdValue value;
  uint64_t token = 0;
  bool rewarded = false;
  float length = 0;
  {
    std::lock_guard lock(mutex_);
    auto found = ads_.find(id);
    if (found == ads_.end() || found->second.shown || found->second.destroyed || AdStage::FullScreenOpen()) return;
    AdState& a = found->second;
    // Set before the display draw, so an ad that fails to display is used up as well.
    a.shown = true;
    const AdUnitSettings* u = settings_.Unit(a.unit);
    if (!u) return;
    value = {u->revenueMicros, u->currency};
    rewarded = a.rewarded;
    // With a displayFailShare of 0.1, a draw of 0.05 fails the display and 0.4 opens the ad.
    if (DrawLocked() < u->displayFailShare) {
      displayError = u->displayErrors[DrawIndexLocked(u->displayErrors.size())];
    } else {
      a.open = true;
      a.onReward = std::move(onReward);
      // The token names this showing; onClose and the reward task carry it to tell whether the ad
      // is still open.
      token = ++a.token;
      if (!settings_.advertisers.empty()) spec.advertiser = settings_.advertisers[a.advertiser % settings_.advertisers.size()];
      spec.title = rewarded ? "Rewarded ad" : "Interstitial";
      length = rewarded ? u->videoLength : 0;
      spec.videoLength = length;
      // An interstitial gets a close delay and no countdown, a rewarded ad a countdown and no
      // close delay.
      spec.closeDelay = rewarded ? 0 : u->closeDelay;
    }
  }
  if (!displayError.empty()) {
    worker_.Schedule(0, [this, id, displayError] {
      EmitAd(id, [&](const Events& e) {
        if (e.failedToOpen) e.failedToOpen(AdError{kCodeDisplay, displayError});
      });
    });
    return;
  }
  spec.onClick = [this, id] {
    worker_.Schedule(0, [this, id] {
      EmitAd(id, [](const Events& e) {
        if (e.clicked) e.clicked();
      });
    });
  };
  spec.onClose = [this, id, token] { AdClosed(id, token); };
  AdStage::OpenFullScreen(std::move(spec));
  // One task sends all three, which keeps the order opened, impression, paid.
  worker_.Schedule(0, [this, id, value] {
    EmitAd(id, [](const Events& e) {
      if (e.opened) e.opened();
    });
    EmitAd(id, [](const Events& e) {
      if (e.impression) e.impression();
    });
    EmitAd(id, [&](const Events& e) {
      if (e.paid) e.paid(value);
    });
  });
  if (!rewarded) return;
  // Falls due when the video has run its length. With a length of 30, an ad shown with token 1 and
  // closed after 12 seconds has token 2 and open cleared, so the task returns without a reward.
  worker_.Schedule(length, [this, id, token] {
    std::function<void(const Reward&)> reward;
    {
      std::lock_guard lock(mutex_);
      AdState& a = ads_[id];
      if (!a.open || a.token != token) return;
      reward = a.onReward;
    }
    MainThreadQueue::Post([] { AdStage::RewardEarned(); });
    // onReward runs on the worker with the lock released; only the stage's own change is posted to
    // the main thread.
    if (reward) reward(Reward{"coins", 10});
  });
}

// Clearing open and raising the token under one lock ends this showing: a repeated close does
// nothing, and a reward not yet due is dropped.
void LocalDirectSdk::AdClosed(int id, uint64_t token) {
  {
    std::lock_guard lock(mutex_);
    AdState& a = ads_[id];
    if (!a.open || a.token != token) return;
    a.open = false;
    ++a.token;
  }
  worker_.Schedule(0, [this, id] {
    EmitAd(id, [](const Events& e) {
      if (e.closed) e.closed();
    });
  });
}

}  // namespace tarvelo
