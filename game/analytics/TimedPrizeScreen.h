#pragma once
// The timed prizes' claim screen as the game sets it up: a prize button asks for its claim and,
// only when the claim is accepted, shows the result panel with the prize's picture, credits the
// prize to the collected keys ("keys" in its unit) or to the spendable coins, and says what the
// player got. A prize not due yet (or an index outside the list) changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class GameObject;
class Image;
class Text;
class TimedRewards;

class TimedPrizeScreen : public Component {
  TARVELO_COMPONENT(TimedPrizeScreen)
 public:
  Handle<TimedRewards> timedRewards;  // empty: TimedRewards::instance
  Handle<GameObject> resultPanel;
  Handle<Image> resultImage;
  Handle<Text> resultText;

  // Bound to the prize buttons with their index.
  void ClaimTimedReward(int index);
};

}  // namespace tarvelo
