#pragma once
// An ad mediation SDK as the game uses it: a key, an initialisation, per-kind callbacks and, per
// ad unit, load, is-ready, show and hide. Callbacks come on the SDK's own thread: a subscriber
// must hand what it does to the main thread (MainThreadQueue).
#include <functional>
#include <memory>
#include <string>

namespace tarvelo {

class MediationSdk {
 public:
  enum class AdKind { Banner, MRec, Interstitial, Rewarded, RewardedInterstitial };
  enum class Position { TopRight, CentreLeft, TopCentre, BottomCentre };

  struct ErrorInfo {
    std::string code;  // the error code's text name
  };
  struct AdInfo {
    std::string adUnit;
    std::string networkName;
    std::string placement;
    double revenue = 0;
  };
  struct Reward {
    std::string label;
    int amount = 0;
  };
  // Every callback a kind may raise; a kind raises the ones that apply to it.
  struct Callbacks {
    std::function<void(const std::string& unit, const AdInfo&)> loaded;
    std::function<void(const std::string& unit, const ErrorInfo&)> loadFailed;
    std::function<void(const std::string& unit, const ErrorInfo&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> displayed;
    std::function<void(const std::string& unit, const AdInfo&)> clicked;
    std::function<void(const std::string& unit, const AdInfo&)> hidden;
    std::function<void(const std::string& unit, const Reward&, const AdInfo&)> receivedReward;
    std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
  };

  virtual ~MediationSdk() = default;

  virtual std::string Name() const = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts the SDK; the initialised callbacks follow later.
  virtual void InitializeSdk() = 0;
  virtual void OnSdkInitialized(std::function<void()> callback) = 0;
  // Adds callbacks for a kind. `alive` guards them: once it has expired they are dropped.
  virtual void Subscribe(AdKind kind, Callbacks callbacks, std::weak_ptr<void> alive) = 0;

  // Makes the banner (or medium rectangle) of a unit at a place on the screen; it starts loading.
  virtual void CreateBanner(const std::string& unit, Position position) = 0;
  virtual void SetBannerWidth(const std::string& unit, float width) = 0;
  virtual void CreateMRec(const std::string& unit, Position position) = 0;

  virtual void Load(AdKind kind, const std::string& unit) = 0;
  virtual bool IsReady(AdKind kind, const std::string& unit) const = 0;
  // Shows what is loaded; with nothing ready it declines silently.
  virtual void Show(AdKind kind, const std::string& unit) = 0;
  virtual void Hide(AdKind kind, const std::string& unit) = 0;

  // The SDK the game talks to: the local stand-in unless another was installed.
  static MediationSdk& Get();
  static void Install(std::unique_ptr<MediationSdk> sdk);
};

}  // namespace tarvelo
