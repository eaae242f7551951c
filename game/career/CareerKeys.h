#pragma once
// Stored keys of the career levels (the level-selection screen, the progress and the level run).
#include <string_view>

namespace tarvelo::CareerKeys {

// int: the number of the career level being played; advanced by a win's "next".
inline constexpr std::string_view kComplete = "Complete";
// int: the level last chosen on the level-selection screen (read back with default 1).
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
// int: a counter the level run keeps for its level-selection button.
inline constexpr std::string_view kLevelIndex = "LevelIndex";
// int: set to 1 by the level run's PrefAdd.
inline constexpr std::string_view kValue1 = "value1";

}  // namespace tarvelo::CareerKeys
