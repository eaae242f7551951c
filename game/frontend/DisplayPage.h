#pragma once
// The display page of the settings and the pause menus: window or full screen, the window's
// size among the screen's own modes, the 3D render scale, each made at once (the window applies
// and stores it before the next frame), and AUTOMATIC, which forgets all three. The labels show
// the window as it is now; a run without a window says so.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Slider;
class Text;

class DisplayPage : public Component {
  TARVELO_COMPONENT(DisplayPage)
 public:
  Handle<Text> modeLabel;
  Handle<Text> sizeLabel;
  Handle<Slider> scale;
  Handle<Text> status;

  void OnActivated() override;
  void OnFrame() override;

  void ToggleFullscreen();
  void NextSize();
  void PreviousSize();
  void Automatic();

 private:
  void StepSize(int step);
  void Show();
};

}  // namespace tarvelo
