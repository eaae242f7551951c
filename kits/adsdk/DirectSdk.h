#pragma once
// An ad network's own SDK as the game uses it: an initialisation, banner views (banners and
// medium rectangles) that load, show, hide and are destroyed, and interstitial and rewarded
// ads loaded one at a time. Events and completions come on the SDK's own thread: a handler must
// hand what it does to the main thread (MainThreadQueue).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvelo {

class DirectSdk {
 public:
  struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const;
  };
  struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
  };
  struct AdRequest {};
  struct Reward {
    std::string type;
    double amount = 0;
  };
  struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
  };
  enum class AdPosition { TopRight, TopLeft, Top, Bottom, Custom };

  // What a view or an ad reports. Handlers are lists: each added one runs, in order.
  struct Events {
    std::function<void()> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToOpen;
  };

  class BannerView {
   public:
    virtual ~BannerView() = default;
    virtual void AddHandlers(Events events) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool Visible() const = 0;
    virtual std::string ResponseInfo() const = 0;
  };

  class FullScreenAd {
   public:
    virtual ~FullScreenAd() = default;
    virtual void AddHandlers(Events events) = 0;
    virtual bool CanShowAd() const = 0;
    virtual void Show(std::function<void(const Reward&)> onReward = {}) = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;
  };

  using LoadCompletion = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

  virtual ~DirectSdk() = default;
  virtual std::string Name() const = 0;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, int x, int y) = 0;
  virtual void LoadInterstitial(const std::string& unit, const AdRequest& request, LoadCompletion done) = 0;
  virtual void LoadRewarded(const std::string& unit, const AdRequest& request, LoadCompletion done) = 0;

  static DirectSdk& Get();
  static void Install(std::unique_ptr<DirectSdk> sdk);
};

}  // namespace tarvelo
