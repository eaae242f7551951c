/*
 * Maps each shared setting or progress value to one key in the settings store, with a fallback for
 * when nothing is stored. Numbers for progress and choices fall back to 0, volumes to full level
 * 1.0, and the player name to "Driver". Setting a volume here only stores it; SoundManager's
 * change methods make it audible.
 */
#include "game/state/GlobalValue.h"

#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {

// The key is "currency", yet PlayerData::currency is a different balance, stored under "Coins".
int GlobalValue::TotalCoins() { return Prefs::GetInt(kTotalCoins, 0); }
void GlobalValue::SetTotalCoins(int value) { Prefs::SetInt(kTotalCoins, value); }
// Several keys differ from their accessor names, here "TotalPickUps". Changing a key would leave
// values already saved under the old one unread.
int GlobalValue::TotalGems() { return Prefs::GetInt(kTotalGems, 0); }
void GlobalValue::SetTotalGems(int value) { Prefs::SetInt(kTotalGems, value); }
int GlobalValue::SelectedVehicle() { return Prefs::GetInt(kSelectedVehicle, 0); }
void GlobalValue::SetSelectedVehicle(int value) { Prefs::SetInt(kSelectedVehicle, value); }
int GlobalValue::LevelNo() { return Prefs::GetInt(kLevelNo, 0); }
void GlobalValue::SetLevelNo(int value) { Prefs::SetInt(kLevelNo, value); }
int GlobalValue::PlayerAvatar() { return Prefs::GetInt(kPlayerAvatar, 0); }
void GlobalValue::SetPlayerAvatar(int value) { Prefs::SetInt(kPlayerAvatar, value); }
std::string GlobalValue::PlayerName() { return Prefs::GetString(kPlayerName, "Driver"); }
void GlobalValue::SetPlayerName(std::string_view value) { Prefs::SetString(kPlayerName, value); }

// An age stored as another kind than Int counts as absent. Two reads without a stored age may
// differ, so a caller that needs a steady value must store it with SetPlayerAge.
int GlobalValue::PlayerAge() {
  // The draw happens only when no age is stored, so reading a saved profile leaves the random
  // sequence alone.
  if (Prefs::KindOf(kPlayerAge) == Prefs::Kind::Int) return Prefs::GetInt(kPlayerAge);
  // The upper bound is exclusive, so 28 is never drawn.
  return Random::Range(18, 28);
}
void GlobalValue::SetPlayerAge(int value) { Prefs::SetInt(kPlayerAge, value); }

int GlobalValue::TaxiLevel() { return Prefs::GetInt(kTaxiLevel, 0); }
void GlobalValue::SetTaxiLevel(int value) { Prefs::SetInt(kTaxiLevel, value); }
int GlobalValue::ParkingLevel() { return Prefs::GetInt(kParkingLevel, 0); }
void GlobalValue::SetParkingLevel(int value) { Prefs::SetInt(kParkingLevel, value); }
int GlobalValue::StuntLevel() { return Prefs::GetInt(kStuntLevel, 0); }
void GlobalValue::SetStuntLevel(int value) { Prefs::SetInt(kStuntLevel, value); }
int GlobalValue::ModeSelected() { return Prefs::GetInt(kModeSelected, 0); }
void GlobalValue::SetModeSelected(int value) { Prefs::SetInt(kModeSelected, value); }
// This fallback applies until a value is stored; SoundManager's first-run set-up stores the sound
// table's volumes over it.
float GlobalValue::GlobalVolume() { return Prefs::GetFloat(kGlobalVolume, 1.0f); }
void GlobalValue::SetGlobalVolume(float value) { Prefs::SetFloat(kGlobalVolume, value); }
float GlobalValue::GlobalMusicVolume() { return Prefs::GetFloat(kGlobalMusicVolume, 1.0f); }
void GlobalValue::SetGlobalMusicVolume(float value) { Prefs::SetFloat(kGlobalMusicVolume, value); }
float GlobalValue::GlobalSoundVolume() { return Prefs::GetFloat(kGlobalSoundVolume, 1.0f); }
void GlobalValue::SetGlobalSoundVolume(float value) { Prefs::SetFloat(kGlobalSoundVolume, value); }
int GlobalValue::PrivacyPoilcy() { return Prefs::GetInt(kPrivacyPoilcy, 0); }
void GlobalValue::SetPrivacyPoilcy(int value) { Prefs::SetInt(kPrivacyPoilcy, value); }

}  // namespace tarvelo
