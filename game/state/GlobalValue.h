#pragma once
// Static accessors for the stored settings and progress most of the game shares. Each get reads
// the settings store and each set writes it at once; nothing is cached, checked or clamped.
#include <string>
#include <string_view>

namespace tarvelo {

class GlobalValue {
 public:
  GlobalValue() = delete;

  // The spendable coins shown in every coin display.
  static int TotalCoins();
  static void SetTotalCoins(int value);
  // Collected "keys".
  static int TotalGems();
  static void SetTotalGems(int value);
  static int SelectedVehicle();
  static void SetSelectedVehicle(int value);
  static int LevelNo();
  static void SetLevelNo(int value);
  static int PlayerAvatar();
  static void SetPlayerAvatar(int value);
  static std::string PlayerName();
  static void SetPlayerName(std::string_view value);
  // While no age is stored, every read draws a new one from 18 to 27 and stores nothing.
  static int PlayerAge();
  static void SetPlayerAge(int value);
  static int TaxiLevel();
  static void SetTaxiLevel(int value);
  static int ParkingLevel();
  static void SetParkingLevel(int value);
  static int StuntLevel();
  static void SetStuntLevel(int value);
  // 0 Career, 1 Parking, 2 Stunts, 3 Drift.
  static int ModeSelected();
  static void SetModeSelected(int value);
  static float GlobalVolume();
  static void SetGlobalVolume(float value);
  static float GlobalMusicVolume();
  static void SetGlobalMusicVolume(float value);
  static float GlobalSoundVolume();
  static void SetGlobalSoundVolume(float value);
  // 1 once the player accepted the privacy notice.
  static int PrivacyPoilcy();
  static void SetPrivacyPoilcy(int value);

 private:
  static constexpr std::string_view kTotalCoins = "currency";
  static constexpr std::string_view kTotalGems = "TotalPickUps";
  static constexpr std::string_view kSelectedVehicle = "SelectedCar";
  static constexpr std::string_view kLevelNo = "LevelNumber";
  static constexpr std::string_view kPlayerAvatar = "PlayerAvatar";
  static constexpr std::string_view kPlayerName = "PlayerName";
  static constexpr std::string_view kPlayerAge = "PlayerAge";
  static constexpr std::string_view kTaxiLevel = "TaxiLevel";
  static constexpr std::string_view kParkingLevel = "ParkingLevel";
  static constexpr std::string_view kStuntLevel = "StuntLevel";
  static constexpr std::string_view kModeSelected = "SelectedMode";
  static constexpr std::string_view kGlobalVolume = "GlobalVolume";
  static constexpr std::string_view kGlobalMusicVolume = "GlobalMusicVolume";
  static constexpr std::string_view kGlobalSoundVolume = "GlobalSoundVolume";
  static constexpr std::string_view kPrivacyPoilcy = "PrivacyPoilcy";
};

}  // namespace tarvelo
