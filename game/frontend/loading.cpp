/*
 * Chooses the target scene on creation, then runs a background load and a timed bar side by side.
 * The bar follows game time and not the load's progress, which is why the time scale is set to 1
 * first.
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
  // A stored name that leads nowhere would leave the player on this screen for good.
  if (!SceneManager::Exists(sceneName)) {
    Log::Info("loading: no scene \"", sceneName, "\"; opening ", StoredKeys::kModeDefault);
    sceneName = std::string(StoredKeys::kModeDefault);
  }
}

void loading::OnFirstFrame() {
  Time::SetTimeScale(1);
  Image* bar = imgLoadingFill.Get();
  if (!bar) {
    SceneManager::LoadScene(sceneName);
    return;
  }
  bar->fillAmount = 0;
  StartRoutine(StartLoading());
}

Routine loading::StartLoading() {
  co_await Wait::EndOfFrame();
  async = SceneManager::LoadSceneAsync(sceneName);
  // Holds the loaded scene back until OnFrame has filled the bar.
  if (async) async->allowSceneActivation = false;
}

void loading::OnFrame() {
  Image* bar = imgLoadingFill.Get();
  if (!bar) return;
  // At a speed of 0.1 the bar needs about 9.9 seconds to get here.
  if (bar->fillAmount < 0.99f) {
    bar->fillAmount += Time::DeltaTime() * fillSpeed;
    return;
  }
  bar->fillAmount = 1;
  // Repeated each frame once the bar is full, so a load that starts late is still released.
  if (async) async->allowSceneActivation = true;
}

TARVELO_REGISTER(loading) { TARVELO_FIELDS(imgLoadingFill, fillSpeed); }

}  // namespace tarvelo
