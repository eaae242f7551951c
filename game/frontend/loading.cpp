/*
 * Creation builds the chain of scenes to try, the first frame resets the bar, and the load begins
 * once that frame has ended. From then on each frame polls the chain and advances the bar, which
 * measures elapsed time, not loading progress.
 */
#include "game/frontend/loading.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/state/StoredKeys.h"

namespace tarvelo {

void loading::OnCreated() {
  sceneName = Prefs::GetString(StoredKeys::kMode, StoredKeys::kModeDefault);
  *chain_ = LoadChain({sceneName, std::string(StoredKeys::kModeDefault), "MainMenu"});
}

void loading::OnFirstFrame() {
  // The bar advances with game time, so a time scale left at 0 would keep it from filling.
  Time::SetTimeScale(1);
  Image* bar = imgLoadingFill.Get();
  if (!bar) {
    chain_->LoadNow();
    return;
  }
  bar->fillAmount = 0;
  StartRoutine(StartLoading());
}

Routine loading::StartLoading() {
  co_await Wait::EndOfFrame();
  chain_->Begin();
}

void loading::OnFrame() {
  chain_->Poll();
  Image* bar = imgLoadingFill.Get();
  if (!bar) return;
  // At the default speed of 0.1 the bar takes about ten seconds to reach this threshold.
  if (bar->fillAmount < 0.99f) {
    bar->fillAmount += Time::DeltaTime() * fillSpeed;
    return;
  }
  bar->fillAmount = 1;
  chain_->Release();
}

TARVELO_REGISTER(loading) { TARVELO_FIELDS(imgLoadingFill, fillSpeed); }

}  // namespace tarvelo
