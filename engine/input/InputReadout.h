#pragma once
// A debug readout: writes one input value into the Text on its object after every frame, so
// the test scenes (and a developer overlay) show what the game reads. `what` names it:
//   "steer", "throttle", "brake", "handbrake"   the combined driving input
//   "tilt"                                      the device tilt "x y"
//   "axis:NAME"                                 a named axis, e.g. "axis:Horizontal"
//   "key:NAME"                                  "down" or "up"
//   "scheme"                                    the on-screen control scheme (kit numbering)
// Numbers are written with two decimals.
#include <string>

#include "engine/core/Component.h"

namespace tarvelo {

class InputReadout : public Component {
  TARVELO_COMPONENT(InputReadout)

 public:
  std::string what = "steer";

  // The value as written; "?" for a name it does not know.
  std::string Reading() const;
  void OnAfterFrame() override;
};

}  // namespace tarvelo
