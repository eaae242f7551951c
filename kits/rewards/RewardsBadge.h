#pragma once
// A badge on a menu button while a prize is due (the daily one, or any timed one), checked four
// times a second. For the daily prizes it can also open their screen by itself, once a local day
// while one is due, for a player who has claimed one before (a first run is left to find the
// button). The day it last opened itself is kept under "DailyRewards.Offered".
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class GameObject;

enum class RewardsKind { Daily, Timed };

class RewardsBadge : public Component {
  TARVELO_COMPONENT(RewardsBadge)
 public:
  static constexpr const char* kOfferedKey = "DailyRewards.Offered";

  RewardsKind kind = RewardsKind::Daily;
  Handle<GameObject> badge;
  Handle<GameObject> openWhenDue;  // daily only; may be empty

  void OnActivated() override;
  void OnFrame() override;
  void Refresh();

 private:
  float sinceCheck_ = 0;
};

}  // namespace tarvelo
