#pragma once
// The local stand-in for the direct ad network's SDK: banner views and full-screen ads from the
// units of the resource "AdSdk/Direct", filled at random (its own stream), answered on its own
// thread after each unit's load delay, shown on the ad canvas (AdStage).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "kits/adsdk/DirectSdk.h"
#include "kits/adsdk/LocalSdkBase.h"

namespace tarvelo {

class LocalDirectSdk : public DirectSdk, public LocalSdkBase {
 public:
  LocalDirectSdk();

  std::string Name() const override;
  void Initialize(std::function<void()> onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, int x, int y) override;
  void LoadInterstitial(const std::string& unit, const AdRequest& request, LoadCompletion done) override;
  void LoadRewarded(const std::string& unit, const AdRequest& request, LoadCompletion done) override;

  static LocalDirectSdk& Instance();

  // Error codes of the stand-in.
  static constexpr int kCodeNotInitialised = 0;
  static constexpr int kCodeInvalidUnit = 1;
  static constexpr int kCodeNoFill = 3;
  static constexpr int kCodeDisplay = 4;

 private:
  class View;
  class Ad;
  struct ViewState {
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::TopRight;
    glm::ivec2 at{0, 0};
    bool loading = false, loaded = false, visible = true, destroyed = false;
    uint64_t generation = 0;
    size_t advertiser = 0;
    std::vector<Events> handlers;
  };
  struct AdState {
    std::string unit;
    bool rewarded = false, shown = false, open = false, destroyed = false;
    uint64_t token = 0;
    size_t advertiser = 0;
    std::vector<Events> handlers;
    std::function<void(const Reward&)> onReward;
  };

  void ResetState() override;
  std::shared_ptr<BannerView> NewView(const std::string& unit, AdSize size, AdPosition position, glm::ivec2 at);
  void LoadFullScreen(const std::string& unit, bool rewarded, LoadCompletion done);
  std::string CheckLocked(const std::string& unit, AdUnitFormat format, int& code);
  void EmitView(int id, const std::function<void(const Events&)>& call);
  void EmitAd(int id, const std::function<void(const Events&)>& call);
  void ViewLoaded(int id, uint64_t generation);
  void PutOnScreen(int id);
  void ShowAd(int id, std::function<void(const Reward&)> onReward);
  void AdClosed(int id, uint64_t token);
  std::string SlotOfLocked(const ViewState& v) const;
  std::string ResponseLocked(const std::string& unit, size_t advertiser) const;

  bool initialised_ = false;
  int nextId_ = 1;
  std::map<int, ViewState> views_;
  std::map<int, AdState> ads_;
  std::map<std::string, int> slotOwner_;  // slot -> the view shown there
};

}  // namespace tarvelo
