#pragma once
// The analytics facade. Only its single instance and the level events the career calls exist
// so far; no scene holds it yet, so `Ins` stays empty and every caller skips its events.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class AnalyticsEvents : public Component {
  TARVELO_COMPONENT(AnalyticsEvents)
 public:
  static SingleInstance<AnalyticsEvents> Ins;

  void LogLevelStart(int level);
  void LogLevelComplete(int level);
  void LogLevelFail(const std::string& level);
};

}  // namespace tarvelo
