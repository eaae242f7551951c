#pragma once
// The local stand-in for the ad mediation SDK: ads from the units of the resource
// "AdSdk/Mediation", filled at random (its own stream), answered on its own thread after each
// unit's load delay, shown on the ad canvas (AdStage).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/adsdk/LocalSdkBase.h"
#include "kits/adsdk/MediationSdk.h"

namespace tarvelo {

class LocalMediationSdk : public MediationSdk, public LocalSdkBase {
 public:
  LocalMediationSdk();

  std::string Name() const override;
  void SetSdkKey(const std::string& key) override;
  void InitializeSdk() override;
  void OnSdkInitialized(std::function<void()> callback) override;
  void Subscribe(AdKind kind, Callbacks callbacks, std::weak_ptr<void> alive) override;
  void CreateBanner(const std::string& unit, Position position) override;
  void SetBannerWidth(const std::string& unit, float width) override;
  void CreateMRec(const std::string& unit, Position position) override;
  void Load(AdKind kind, const std::string& unit) override;
  bool IsReady(AdKind kind, const std::string& unit) const override;
  void Show(AdKind kind, const std::string& unit) override;
  void Hide(AdKind kind, const std::string& unit) override;

  // The one stand-in (what Get() gives unless another SDK was installed).
  static LocalMediationSdk& Instance();
  // The banner width the SDK uses: never below the standard 320.
  static constexpr float kStandardBannerWidth = 320;

 private:
  struct UnitState {
    bool loading = false;
    bool ready = false;
    bool shown = false;     // banners and medium rectangles: asked to be on screen
    bool showing = false;   // full-screen kinds: on screen now
    bool earned = false;
    uint64_t generation = 0;  // of the load under way; a later one wins
    uint64_t showToken = 0;
    size_t advertiser = 0;
    Position position = Position::TopRight;
    float width = kStandardBannerWidth;
  };
  struct Subscriber {
    Callbacks callbacks;
    std::weak_ptr<void> alive;
  };

  void ResetState() override;
  void Complete(AdKind kind, std::string unit, uint64_t generation);
  void Emit(AdKind kind, const std::function<void(const Callbacks&)>& call);
  void ShowOnScreen(AdKind kind, const std::string& unit);
  void Closed(AdKind kind, const std::string& unit, uint64_t token);
  AdInfo InfoLocked(const std::string& unit) const;
  static std::string SlotOf(AdKind kind);

  bool keyAccepted_ = false;
  bool initialised_ = false;
  std::string key_;
  std::vector<std::function<void()>> onInitialised_;
  std::map<AdKind, std::vector<Subscriber>> subscribers_;
  std::map<std::string, UnitState> units_;
};

}  // namespace tarvelo
