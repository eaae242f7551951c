#pragma once
// The first screen's loader. It carries the privacy consent: accepting it shows the loading
// panel, records the consent and starts the load. The target (`sceneName`, the main menu) is
// loaded in the background from the first frame on, so it is ready by the time the bar is full;
// the bar moves only while the loading panel is shown, and the scene goes live once it is full.
// A target that does not load falls back to "MainMenu", and `txtProblem` says why.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/frontend/LoadChain.h"

namespace tarvelo {

struct AsyncLoad;
class GameObject;
class Image;
class Text;

class Loader : public Component {
  TARVELO_COMPONENT(Loader)
 public:
  std::string sceneName = "Game";
  Handle<GameObject> loading;    // the loading panel
  Handle<Image> imgLoadingFill;  // the bar; may be empty
  float fillSpeed = 0.1f;
  Handle<Text> txtProblem;       // on the loading panel: why the target did not load; may be empty

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Bound to the consent button.
  void AcceptPrivacyPolicy();
  Routine StartLoading();

  const std::shared_ptr<AsyncLoad>& Pending() const { return chain_->Pending(); }
  const LoadChain& Chain() const { return *chain_; }

 private:
  void BeginLoading();
  void ShowProblem();

  Fresh<LoadChain> chain_;
};

}  // namespace tarvelo
