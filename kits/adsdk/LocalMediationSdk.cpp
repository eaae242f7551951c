/*
 * Answers the MediationSdk interface locally, with one UnitState per ad unit name and subscribers
 * listed per ad kind. Load checks the unit and waits on the worker, Complete draws the result, and
 * Show puts a ready ad on AdStage from the main thread. Results go through Emit on the worker,
 * with mutex_ released. The key and the initialisation callbacks must be set before InitializeSdk,
 * and loads fail until it has accepted the key. Generations mark the current load of a unit and
 * show tokens its current showing, so tasks that come late can tell they are stale.
 */
#include "kits/adsdk/LocalMediationSdk.h"

#include "engine/core/MainThreadQueue.h"
#include "kits/adsdk/AdSdkClock.h"
#include "kits/adsdk/AdStage.h"

namespace tarvelo {
namespace {

// Load, IsReady and Show compare this with the unit's own format, so a unit answers only to the
// kind it was set up for.
AdUnitFormat FormatOf(MediationSdk::AdKind kind) {
  switch (kind) {
    case MediationSdk::AdKind::Banner: return AdUnitFormat::Banner;
    case MediationSdk::AdKind::MRec: return AdUnitFormat::MRec;
    case MediationSdk::AdKind::Interstitial: return AdUnitFormat::Interstitial;
    case MediationSdk::AdKind::Rewarded: return AdUnitFormat::Rewarded;
    case MediationSdk::AdKind::RewardedInterstitial: return AdUnitFormat::RewardedInterstitial;
  }
  return AdUnitFormat::Banner;
}

bool FullScreen(MediationSdk::AdKind kind) {
  return kind != MediationSdk::AdKind::Banner && kind != MediationSdk::AdKind::MRec;
}

// Anchors are screen fractions with y upwards: TopCentre is {0.5, 1}, BottomCentre {0.5, 0}. The
// offset stays zero, so the slot sits right at that point.
AdSlotPlacement PlacementOf(MediationSdk::Position position, glm::vec2 size) {
  AdSlotPlacement p;
  p.size = size;
  switch (position) {
    case MediationSdk::Position::TopRight: p.anchor = {1, 1}; break;
    case MediationSdk::Position::CentreLeft: p.anchor = {0, 0.5f}; break;
    case MediationSdk::Position::TopCentre: p.anchor = {0.5f, 1}; break;
    case MediationSdk::Position::BottomCentre: p.anchor = {0.5f, 0}; break;
  }
  return p;
}

// Allocated once and not freed, so it outlasts the destruction of statics at exit.
std::unique_ptr<MediationSdk>& InstalledMediation() {
  static std::unique_ptr<MediationSdk>* installed = new std::unique_ptr<MediationSdk>;
  return *installed;
}

}  // namespace

MediationSdk& MediationSdk::Get() {
  if (InstalledMediation()) return *InstalledMediation();
  return LocalMediationSdk::Instance();
}

// The SDK installed before is destroyed here; null makes Get() fall back to the local one.
void MediationSdk::Install(std::unique_ptr<MediationSdk> sdk) { InstalledMediation() = std::move(sdk); }

LocalMediationSdk& LocalMediationSdk::Instance() {
  static LocalMediationSdk* sdk = new LocalMediationSdk;  // lives for the run, as its thread does
  return *sdk;
}

LocalMediationSdk::LocalMediationSdk() : LocalSdkBase("AdSdk/Mediation") {}

std::string LocalMediationSdk::Name() const {
  std::lock_guard lock(mutex_);
  return settings_.sdkName.empty() ? "Local mediation" : settings_.sdkName;
}

// The key, the callbacks and the subscribers go too, so all of them have to be set again before
// the next InitializeSdk.
void LocalMediationSdk::ResetState() {
  ResetBase();
  std::lock_guard lock(mutex_);
  keyAccepted_ = initialised_ = false;
  key_.clear();
  onInitialised_.clear();
  subscribers_.clear();
  units_.clear();
}

// Only stored; InitializeSdk compares it with the settings, so a key set later has no effect until
// that is called again.
void LocalMediationSdk::SetSdkKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  key_ = key;
}

void LocalMediationSdk::InitializeSdk() {
  AdSdkClock::Start();
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(mutex_);
    EnsureSettingsLocked();
    // A key the account does not know starts nothing: every load then fails.
    keyAccepted_ = !key_.empty() && key_ == settings_.sdkKey;
    initialised_ = keyAccepted_;
    // With a refused key the callbacks do not run either, so the game gets no sign of completion.
    if (!initialised_) return;
    // Copied now: a callback added after this point is not called for this initialisation.
    callbacks = onInitialised_;
  }
  worker_.Schedule(0.1, [callbacks] {
    for (const auto& c : callbacks) c();
  });
}

void LocalMediationSdk::OnSdkInitialized(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  if (callback) onInitialised_.push_back(std::move(callback));
}

// The subscriber hears events only while alive has an owner. Expired entries are cleared out here,
// at the next subscription of the same kind. A weak_ptr that never had an owner counts as expired
// too, so its callbacks would not run.
void LocalMediationSdk::Subscribe(AdKind kind, Callbacks callbacks, std::weak_ptr<void> alive) {
  std::lock_guard lock(mutex_);
  auto& list = subscribers_[kind];
  std::erase_if(list, [](const Subscriber& s) { return s.alive.expired(); });
  list.push_back({std::move(callbacks), std::move(alive)});
}

// The list is copied so that a callback may subscribe or load without the lock being held. Every
// live subscriber of the kind hears every unit's events and tells them apart by the unit passed
// along. Expiry is tested just before each call, so one released by an earlier callback is
// skipped.
void LocalMediationSdk::Emit(AdKind kind, const std::function<void(const Callbacks&)>& call) {
  std::vector<Subscriber> list;
  {
    std::lock_guard lock(mutex_);
    list = subscribers_[kind];
  }
  for (const Subscriber& s : list) {
    if (!s.alive.expired()) call(s.callbacks);
  }
}

// The caller holds mutex_. For an unknown unit the revenue keeps its default.
MediationSdk::AdInfo LocalMediationSdk::InfoLocked(const std::string& unit) const {
  AdInfo info;
  info.adUnit = unit;
  info.networkName = settings_.networkName;
  if (const AdUnitSettings* u = settings_.Unit(unit)) info.revenue = u->revenue;
  return info;
}

// The position is stored before the load starts, as the finished load may put the banner up. The
// lock ends first because Load takes it itself.
void LocalMediationSdk::CreateBanner(const std::string& unit, Position position) {
  {
    std::lock_guard lock(mutex_);
    units_[unit].position = position;
  }
  Load(AdKind::Banner, unit);  // a banner starts loading once it is made
}

// Takes effect the next time ShowOnScreen places the banner, not on one already up.
void LocalMediationSdk::SetBannerWidth(const std::string& unit, float width) {
  std::lock_guard lock(mutex_);
  // A banner is never narrower than the standard size, whatever is asked.
  units_[unit].width = width > kStandardBannerWidth ? width : kStandardBannerWidth;
}

void LocalMediationSdk::CreateMRec(const std::string& unit, Position position) {
  {
    std::lock_guard lock(mutex_);
    units_[unit].position = position;
  }
  Load(AdKind::MRec, unit);  // as a banner, it loads once it is made
}

// Ends in a loaded or loadFailed event on the worker. A load that fails the checks leaves the
// unit's state alone, and a missing initialisation is reported ahead of a wrong unit.
void LocalMediationSdk::Load(AdKind kind, const std::string& unit) {
  AdSdkClock::Start();
  std::string error;
  double delay = 0;
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    EnsureSettingsLocked();
    const AdUnitSettings* u = settings_.Unit(unit);
    if (!initialised_) {
      error = kNotInitialised;
    } else if (!u || u->format != FormatOf(kind)) {
      error = kInvalidAdUnit;
    } else {
      UnitState& state = units_[unit];
      if (state.loading) return;  // one request at a time: the answer of the first serves
      state.loading = true;
      // Complete answers only the generation it was scheduled with.
      generation = ++state.generation;
      delay = u->loadDelay;
    }
  }
  if (!error.empty()) {
    // The failure is sent from the worker rather than inside this call, so subscribers hear it on
    // the same thread as a delayed answer.
    worker_.Schedule(0, [this, kind, unit, error] {
      Emit(kind, [&](const Callbacks& c) {
        if (c.loadFailed) c.loadFailed(unit, ErrorInfo{error});
      });
    });
    return;
  }
  worker_.Schedule(delay, [this, kind, unit, generation] { Complete(kind, unit, generation); });
}

// Decides a load or refresh that has fallen due, on the worker. A failure leaves ready and the
// advertiser unchanged, so an ad loaded earlier can still be shown, and it schedules no further
// refresh.
void LocalMediationSdk::Complete(AdKind kind, std::string unit, uint64_t generation) {
  std::string error;
  AdInfo info;
  bool showBanner = false;
  float refresh = 0;
  {
    std::lock_guard lock(mutex_);
    UnitState& state = units_[unit];
    if (state.generation != generation || !state.loading) return;
    state.loading = false;
    // The unit may be gone from the settings since the load began. A forced failure is taken
    // before the fill draw; otherwise, with a fill of 0.7, a draw of 0.6 loads and 0.7 already
    // fails.
    const AdUnitSettings* u = settings_.Unit(unit);
    if (!u) {
      error = kInvalidAdUnit;
    } else if (!TakeForcedFailureLocked(unit, error) && DrawLocked() >= u->fill) {
      error = u->loadErrors[DrawIndexLocked(u->loadErrors.size())];
    }
    if (error.empty()) {
      state.ready = true;
      state.advertiser = DrawIndexLocked(settings_.advertisers.size());
      // Full-screen ads wait for Show; a banner or medium rectangle goes up by itself if the game
      // has asked for it.
      showBanner = !FullScreen(kind) && state.shown;
      // Zero keeps full-screen ads out of the refresh below: they are loaded only on request.
      refresh = FullScreen(kind) ? 0 : u->refresh;
    }
    info = InfoLocked(unit);
  }
  if (!error.empty()) {
    Emit(kind, [&](const Callbacks& c) {
      if (c.loadFailed) c.loadFailed(unit, ErrorInfo{error});
    });
    return;
  }
  // A banner on screen shows its new ad at once (before anyone hears of it).
  if (showBanner) MainThreadQueue::Post([this, kind, unit] { ShowOnScreen(kind, unit); });
  Emit(kind, [&](const Callbacks& c) {
    if (c.loaded) c.loaded(unit, info);
  });
  if (refresh > 0) {
    // The refresh skips the load delay and calls Complete with a new generation; each success
    // schedules the next.
    worker_.Schedule(refresh, [this, kind, unit] {
      uint64_t next = 0;
      {
        std::lock_guard lock(mutex_);
        UnitState& state = units_[unit];
        // A requested load is running and will schedule its own refresh when it succeeds.
        if (state.loading) return;
        state.loading = true;
        next = ++state.generation;
      }
      Complete(kind, unit, next);
    });
  }
}

// A full-screen ad loaded while the unit's previous one is still on screen counts as ready only
// after that one closes.
bool LocalMediationSdk::IsReady(AdKind kind, const std::string& unit) const {
  std::lock_guard lock(mutex_);
  const AdUnitSettings* u = settings_.Unit(unit);
  auto found = units_.find(unit);
  return u && u->format == FormatOf(kind) && found != units_.end() && found->second.ready && !found->second.showing;
}

// The slot depends on the kind, not the unit, so two banner units would take turns in the same
// place.
std::string LocalMediationSdk::SlotOf(AdKind kind) { return kind == AdKind::MRec ? "MediationMRec" : "MediationBanner"; }

// Main thread only, as it calls AdStage: Show comes here directly, Complete by a post. The state
// is checked again because the banner may have been hidden between the post and this call.
void LocalMediationSdk::ShowOnScreen(AdKind kind, const std::string& unit) {
  Advertiser advertiser;
  AdSlotPlacement placement;
  {
    std::lock_guard lock(mutex_);
    auto found = units_.find(unit);
    if (found == units_.end() || !found->second.shown || !found->second.ready || settings_.advertisers.empty()) return;
    const UnitState& state = found->second;
    advertiser = settings_.advertisers[state.advertiser % settings_.advertisers.size()];
    // A medium rectangle has a fixed size of 300 by 250; a banner is 50 high and as wide as
    // SetBannerWidth left it.
    placement = kind == AdKind::MRec ? PlacementOf(state.position, {300, 250}) : PlacementOf(state.position, {state.width, 50});
    placement.keepScreenSize = kind != AdKind::MRec;
  }
  // Runs on the main thread at each press; the info is read afresh, and the event is handed to the
  // worker.
  AdStage::ShowSlot(SlotOf(kind), placement, advertiser, [this, kind, unit] {
    AdInfo info;
    {
      std::lock_guard lock(mutex_);
      info = InfoLocked(unit);
    }
    worker_.Schedule(0, [this, kind, unit, info] {
      Emit(kind, [&](const Callbacks& c) {
        if (c.clicked) c.clicked(unit, info);
      });
    });
  });
  AdInfo info;
  {
    std::lock_guard lock(mutex_);
    info = InfoLocked(unit);
  }
  // Revenue is reported each time an ad is put up, so a visible banner earns again at every
  // refresh.
  worker_.Schedule(0, [this, kind, unit, info] {
    Emit(kind, [&](const Callbacks& c) {
      if (c.revenuePaid) c.revenuePaid(unit, info);
    });
  });
}

void LocalMediationSdk::Show(AdKind kind, const std::string& unit) {
  if (!FullScreen(kind)) {
    {
      std::lock_guard lock(mutex_);
      if (!settings_.Unit(unit)) return;
      // Remembered even with no ad ready: ShowOnScreen then does nothing, and Complete puts the
      // banner up when its load succeeds.
      units_[unit].shown = true;
    }
    ShowOnScreen(kind, unit);
    return;
  }
  FullScreenAdSpec spec;
  std::string displayError;
  uint64_t token = 0;
  float videoLength = 0;
  AdInfo info;
  {
    std::lock_guard lock(mutex_);
    const AdUnitSettings* u = settings_.Unit(unit);
    auto found = units_.find(unit);
    // Nothing ready, or an ad on screen already: the SDK declines without a word.
    if (!u || u->format != FormatOf(kind) || found == units_.end() || !found->second.ready || AdStage::FullScreenOpen()) {
      return;
    }
    UnitState& state = found->second;
    // The ad is spent here, before the display draw, so a failed display uses it up too and the
    // game must load again.
    state.ready = false;
    info = InfoLocked(unit);
    // With a displayFailShare of 0.2, a draw of 0.1 ends in displayFailed and 0.5 opens the ad.
    if (DrawLocked() < u->displayFailShare) {
      displayError = u->displayErrors[DrawIndexLocked(u->displayErrors.size())];
    } else {
      state.showing = true;
      state.earned = false;
      // Marks this showing for onClose and the reward task.
      token = ++state.showToken;
      if (!settings_.advertisers.empty()) spec.advertiser = settings_.advertisers[state.advertiser % settings_.advertisers.size()];
      // Both rewarded kinds get the countdown and no close delay; a plain interstitial gets the
      // close delay and no countdown.
      const bool rewarded = kind != AdKind::Interstitial;
      spec.title = kind == AdKind::Interstitial ? "Interstitial" : kind == AdKind::Rewarded ? "Rewarded video" : "Rewarded interstitial";
      videoLength = rewarded ? u->videoLength : 0;
      spec.videoLength = videoLength;
      spec.closeDelay = rewarded ? 0 : u->closeDelay;
    }
  }
  if (!displayError.empty()) {
    worker_.Schedule(0, [this, kind, unit, displayError, info] {
      Emit(kind, [&](const Callbacks& c) {
        if (c.displayFailed) c.displayFailed(unit, ErrorInfo{displayError}, info);
      });
    });
    return;
  }
  spec.onClick = [this, kind, unit, info] {
    worker_.Schedule(0, [this, kind, unit, info] {
      Emit(kind, [&](const Callbacks& c) {
        if (c.clicked) c.clicked(unit, info);
      });
    });
  };
  spec.onClose = [this, kind, unit, token] { Closed(kind, unit, token); };
  // Opened after the lock is released, since the stage's callbacks into this class take it again.
  AdStage::OpenFullScreen(std::move(spec));
  // Both events go in one task, so displayed reaches the subscribers before revenuePaid.
  worker_.Schedule(0, [this, kind, unit, info] {
    Emit(kind, [&](const Callbacks& c) {
      if (c.displayed) c.displayed(unit, info);
    });
    Emit(kind, [&](const Callbacks& c) {
      if (c.revenuePaid) c.revenuePaid(unit, info);
    });
  });
  if (kind == AdKind::Interstitial) return;
  // The reward falls due when the video has run its length, unless it was closed before.
  worker_.Schedule(videoLength, [this, kind, unit, token, info] {
    {
      std::lock_guard lock(mutex_);
      UnitState& state = units_[unit];
      // Say the ad opened with token 5. Closing it early makes that 6 and the next showing 7, so
      // this task, still holding 5, gives no reward for either.
      if (!state.showing || state.showToken != token) return;
      state.earned = true;
    }
    // The stage is changed on the main thread, while receivedReward goes out from the worker.
    MainThreadQueue::Post([] { AdStage::RewardEarned(); });
    Emit(kind, [&](const Callbacks& c) {
      if (c.receivedReward) c.receivedReward(unit, Reward{"coins", 1}, info);
    });
  });
}

// Called by the stage when the player closes the ad. The check lets one showing report hidden only
// once.
void LocalMediationSdk::Closed(AdKind kind, const std::string& unit, uint64_t token) {
  AdInfo info;
  {
    std::lock_guard lock(mutex_);
    UnitState& state = units_[unit];
    if (state.showToken != token || !state.showing) return;
    state.showing = false;
    ++state.showToken;  // a reward not yet due now never comes
    info = InfoLocked(unit);
  }
  worker_.Schedule(0, [this, kind, unit, info] {
    Emit(kind, [&](const Callbacks& c) {
      if (c.hidden) c.hidden(unit, info);
    });
  });
}

// Does nothing for full-screen kinds, which end through Closed. With shown cleared, the unit goes
// on loading and refreshing, but Complete no longer puts its ads on screen.
void LocalMediationSdk::Hide(AdKind kind, const std::string& unit) {
  if (FullScreen(kind)) return;
  {
    std::lock_guard lock(mutex_);
    auto found = units_.find(unit);
    if (found == units_.end()) return;
    found->second.shown = false;
  }
  AdStage::HideSlot(SlotOf(kind));
}

}  // namespace tarvelo
