#pragma once
// The daily prizes' claim screen: a slot per prize of the row (its amount, picture, a tick once
// claimed in this row, a mark on the one due), the claim button (pressable only while a prize is
// due) and a line with the time to the next. Kept up to date every frame while it is shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Button;
class DailyRewards;
class GameObject;
class Image;
class Text;

struct DailyRewardSlot {
  Handle<Text> amount;
  Handle<Image> picture;
  Handle<GameObject> tick;
  Handle<GameObject> current;
};

class DailyRewardsScreen : public Component {
  TARVELO_COMPONENT(DailyRewardsScreen)
 public:
  Handle<DailyRewards> rewards;  // empty: DailyRewards::instance
  std::vector<DailyRewardSlot> days;
  Handle<Button> claimButton;
  Handle<Text> nextText;

  void OnActivated() override { Refresh(); }
  void OnFrame() override { Refresh(); }

  // Bound to the claim button.
  void Claim();
  void Refresh();

 private:
  DailyRewards* Rewards() const;
};

}  // namespace tarvelo
