#include "game/ads/AdsManager.h"

#include "engine/core/Log.h"

namespace tarvelo {

SingleInstance<AdsManager> AdsManager::Instance;

// The ad networks come with the advertising work; until then no scene holds the facade.
void AdsManager::ShowRewardedVideoAd(std::function<void()>) {
  Log::Info("AdsManager.ShowRewardedVideoAd: ads are not part of this build yet");
}

}  // namespace tarvelo
