#pragma once
// The facade of the first analytics service: every operation logs one event, named as below.
// It is published in `Ins` when created (a later one replaces it, and the earlier one's object
// goes) and survives scene loads from its first frame. Callers test `Ins` first.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class AnalyticsEvents : public Component {
  TARVELO_COMPONENT(AnalyticsEvents)
 public:
  static SingleInstance<AnalyticsEvents> Ins;

  void OnCreated() override;
  void OnFirstFrame() override;

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
  void LogLevelStart(int levelNum);                                          // "level_start_3"
  void LogLevelStartWithModeName(int levelNum, const std::string& modeName);  // "level_start_mode_name_M_level_number_3"
  void LogLevelModeSelection(const std::string& modeName);                   // "level_start_mode_name_M"
  void LogLevelComplete(const std::string& levelNum);                        // "level_complete_3"
  void LogLevelComplete(int levelNum);                                       // "level_complete_level_number3"
  void LogLevelCompleteWithModeName(int levelNum, const std::string& modeName);  // "level_complete_M_level_number3"
  void LogLevelFail(const std::string& levelNum);                            // "level_fail_3"
  void LogLevelFail(int levelNum, const std::string& modeName);              // "level_fail_M_level_number_3"
  void LogAdShowing(const std::string& adType);                              // "ShowingAd_Interstitial"
};

}  // namespace tarvelo
