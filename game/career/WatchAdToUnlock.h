#pragma once
// The watch-video offer on a level button: shown on the lowest-numbered locked level only.
// Watching unlocks the level after the highest unlocked one (LevelManger::Completed(3)).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Button;

class WatchAdToUnlock : public Component {
  TARVELO_COMPONENT(WatchAdToUnlock)
 public:
  Handle<Button> btnWatchVideo;  // hidden in the template

  void OnFirstFrame() override;
  void InitWatchVideoBtn();
  void AfterWatchVideo();
  void CheckForWatchVideo() {}

 private:
  bool Unlock = false;
};

}  // namespace tarvelo
