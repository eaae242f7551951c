/*
 * Shows the watch-video offer on one locked button and grants the reward afterwards. The buttons
 * share the manager's isFirst flag: the first locked one to run sets it, and later ones see it and
 * stay as they are.
 */
#include "game/career/WatchAdToUnlock.h"

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/career/LevelButtonName.h"
#include "game/career/LevelManger.h"

namespace tarvelo {

void WatchAdToUnlock::OnFirstFrame() { InitWatchVideoBtn(); }

void WatchAdToUnlock::InitWatchVideoBtn() {
  LevelManger* manager = LevelManger::ins.Get();
  const int n = LevelNumberOf(gameObject());
  if (!manager || n < 1 || n > static_cast<int>(manager->Levels.size())) return;
  Unlock = manager->Levels[static_cast<size_t>(n - 1)];
  // Buttons run in number order, so the first locked one takes the offer.
  if (!Unlock && !manager->isFirst) {
    if (Button* offer = btnWatchVideo.Get()) offer->gameObject().SetActive(true);
    manager->isFirst = true;
  }
}

void WatchAdToUnlock::AfterWatchVideo() {
  // With level 4 as the highest unlocked of 10, this stores three stars for level 4, unlocks level
  // 5 and reloads the scene.
  if (LevelManger* manager = LevelManger::ins.Get()) manager->Completed(3);
}

TARVELO_REGISTER(WatchAdToUnlock) {
  TARVELO_FIELDS(btnWatchVideo);
  TARVELO_OPERATIONS(InitWatchVideoBtn, AfterWatchVideo, CheckForWatchVideo);
}

}  // namespace tarvelo
