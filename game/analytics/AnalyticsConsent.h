#pragma once
// Whether the player accepted the privacy notice: nothing is collected before.
#include "game/state/GlobalValue.h"

namespace tarvelo::analytics_consent {

inline bool Given() { return GlobalValue::PrivacyPoilcy() == 1; }

}  // namespace tarvelo::analytics_consent
