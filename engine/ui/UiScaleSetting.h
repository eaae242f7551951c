#pragma once
// The player's UI scale as a setting: stored under "UiScale" (decimal, default 1) and applied to
// every canvas. A settings slider binds its value-changed event to SetScale; a Slider on the
// same object is set to the stored scale when the setting is created.
#include <string_view>

#include "engine/core/Component.h"

namespace tarvelo {

class UiScaleSetting : public Component {
  TARVELO_COMPONENT(UiScaleSetting)

 public:
  static constexpr std::string_view kKey = "UiScale";

  // Applies the stored scale (at start-up, and whenever a setting is created).
  static void ApplyStored();
  // Applies and stores a scale (clamped as UiSettings clamps it).
  void SetScale(float scale);
  void OnCreated() override;
};

}  // namespace tarvelo
