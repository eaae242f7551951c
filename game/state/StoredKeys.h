#pragma once
// Stored keys that several subsystems share but that no accessor class wraps. Every reader and
// writer uses these constants so the spelling (typos included) stays the one on players' devices.
#include <string_view>

namespace tarvelo::StoredKeys {

// int: on-screen driving controls, 0 buttons, 1 steering wheel, 2 tilt.
inline constexpr std::string_view kSelectedControls = "SelectedControls";
inline constexpr int kSelectedControlsDefault = 0;

// text: name of the scene the loading screen opens next.
inline constexpr std::string_view kMode = "Mode";
inline constexpr std::string_view kModeDefault = "5_MainScene";
inline constexpr std::string_view kModeCareer = "Career Mode";
inline constexpr std::string_view kModeMainScene = "Main Scene";
inline constexpr std::string_view kModeStunts = "Stunts";

// int: set once the sound settings have been written on the first run.
inline constexpr std::string_view kFirstRun = "FirstRun";

// float: total kilometres driven.
inline constexpr std::string_view kDistenceCovered = "DistenceCovered";

// int: car condition, 100 when undamaged.
inline constexpr std::string_view kTotalDamage = "TotalDamage";
inline constexpr int kTotalDamageDefault = 100;

// int: price of the car offered by the last dealer.
inline constexpr std::string_view kCarPriceInGame = "CarPriceInGame";

// int: the second coin balance; reach it through PlayerData.
inline constexpr std::string_view kCoins = "Coins";

}  // namespace tarvelo::StoredKeys
