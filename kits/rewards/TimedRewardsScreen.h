#pragma once
// The timed prizes' screen: a slot per prize (amount, picture, its claim button, pressable only
// while due, and a countdown that reads "READY" once it is). The buttons' own bindings say what
// a claim does; the screen keeps what they show up to date every frame while it is shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Button;
class Image;
class Text;
class TimedRewards;

struct TimedRewardSlot {
  Handle<Text> amount;
  Handle<Image> picture;
  Handle<Button> button;
  Handle<Text> countdown;
};

class TimedRewardsScreen : public Component {
  TARVELO_COMPONENT(TimedRewardsScreen)
 public:
  Handle<TimedRewards> rewards;  // empty: TimedRewards::instance
  std::vector<TimedRewardSlot> slots;

  void OnActivated() override { Refresh(); }
  void OnFrame() override { Refresh(); }
  void Refresh();
};

}  // namespace tarvelo
