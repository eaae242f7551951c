#pragma once
// The loading screen the garage and the level selection open: it loads the scene stored under
// "Mode" (the career, the open world or the stunt tracks). Without a bar it opens the scene at
// once; with one, it loads the scene in the background, fills the bar at `fillSpeed` per second
// of game time and lets the scene in once the bar is full. A stored name that leads nowhere, or
// a scene that does not load, falls back to the city, then to the main menu.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/frontend/LoadChain.h"

namespace tarvelo {

struct AsyncLoad;
class Image;

class loading : public Component {
  TARVELO_COMPONENT(loading)
 public:
  std::string sceneName;         // read from "Mode" when created
  Handle<Image> imgLoadingFill;  // the bar, drawn by its fill amount; may be empty
  float fillSpeed = 0.1f;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  Routine StartLoading();
  // The pending background load; empty until the first frame has ended.
  const std::shared_ptr<AsyncLoad>& Pending() const { return chain_->Pending(); }
  const LoadChain& Chain() const { return *chain_; }

 private:
  Fresh<LoadChain> chain_;
};

}  // namespace tarvelo
