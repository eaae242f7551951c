#pragma once
// A facade with both adapters on the stand-in SDKs (test settings, frames of 0.1 s), and what
// the log said since the case began.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/DirectAdNetwork.h"
#include "game/ads/MediationAdNetwork.h"
#include "game/state/GlobalValue.h"
#include "kits/adsdk/LocalDirectSdk.h"
#include "kits/adsdk/LocalMediationSdk.h"
#include "tests/kits/adsdk/AdSdkFixture.h"

namespace tarvelo {

// Lines logged since the last ClearRecent, one per entry.
inline std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  std::istringstream in(Log::Recent());
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline int LinesWith(const std::string& text) {
  const auto lines = LogLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ClearRecent();
    Runtime::NewScene("Test", 0);
    LocalMediationSdk::Instance().UseSettings(TestSettings());
    LocalDirectSdk::Instance().UseSettings(TestSettings());
    GlobalValue::SetPrivacyPoilcy(1);
  }

  // The facade and its adapters as "Start" holds them; the mediation adapter serves
  // interstitials and videos (and banners when `banner`), the direct one its banner and MRec.
  AdsManager& MakeAds(bool mediationBanner = false, bool directDebug = false) {
    GameObject* root = CreateObject("Ads");
    root->SetActive(false);
    auto* facade = root->AddComponent<AdsManager>();
    GameObject* m = CreateObject("Mediation");
    m->SetActive(false);
    mediation = m->AddComponent<MediationAdNetwork>();
    mediation->SdkKey = "key";
    mediation->InterstitialAdUnitId = "inter";
    mediation->RewardedAdUnitId = "video";
    mediation->CanShowBanner = mediationBanner;
    mediation->BannerAdUnitId = "banner";
    mediation->MRecAdUnitId = "mrec";
    mediation->CanShowMrec = true;
    mediation->RewardedInterstitialAdUnitId = "rinter";
    GameObject* d = CreateObject("Direct");
    d->SetActive(false);
    direct = d->AddComponent<DirectAdNetwork>();
    direct->bannerAdUnit = "banner";
    direct->mRecAdUnit = "mrec";
    direct->interstitialAdUnit = "inter";
    direct->rewardedAdUnit = "video";
    direct->isDebug = directDebug;
    facade->mediationAdNetwork = mediation;
    facade->directAdNetwork = direct;
    m->SetActive(true);
    d->SetActive(true);
    root->SetActive(true);
    return *facade;
  }

  MediationAdNetwork* mediation = nullptr;
  DirectAdNetwork* direct = nullptr;
};

}  // namespace tarvelo
