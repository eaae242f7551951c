#pragma once
// The controls page of the settings and the pause menus: every driving and walking action with
// its two keys and its gamepad button. Pressing a binding's button waits for the key (or pad
// button) to bind; Escape gives up. A key another action held moves there (a swap), and the
// status line says so. DEFAULTS restores every binding; the slider sets the stick's steering
// sensitivity. Rows are found by name under `rows`: ROWS/<Action>/<Key|AltKey|Pad>, each a
// button whose child "Label" shows the binding.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/Bindings.h"

namespace tarvelo {

class GameObject;
class Slider;
class Text;

class ControlsPage : public Component {
  TARVELO_COMPONENT(ControlsPage)
 public:
  Handle<GameObject> rows;
  Handle<Text> status;
  Handle<Slider> sensitivity;

  void OnActivated() override;
  void OnDeactivated() override;
  void OnFrame() override;

  // "Forward/Key", "Handbrake/Pad": waits for the key or button to bind there.
  void Listen(const std::string& slot);
  void RestoreDefaults();

 private:
  void Refresh();
  void Bind(const std::string& name);
  void Say(const std::string& text);

  struct Waiting {
    BoundAction action;
    BindingSlot slot;
    std::vector<std::string> padHeld;  // buttons already down when it began: not a press
  };
  std::optional<Waiting> waiting_;
};

}  // namespace tarvelo
