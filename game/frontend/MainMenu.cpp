/*
 * Runs the main menu's settings, player profile, coin display and scene start on top of stored
 * values. InitValues and InitPlayerProfile fill the widgets from storage without notifying, then
 * attach listeners that write later changes back. Those listeners capture the menu, so each is
 * entered in one list that RemoveListeners works off when the menu is destroyed. The control
 * buttons go through ChooseControls, which applies, stores and highlights a choice in one step.
 */
#include "game/frontend/MainMenu.h"

#include <charconv>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/ControlChoice.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"

namespace tarvelo {

namespace {
// Reads as 0 until ShowUserProfile has run once, which sets it to 1 and ends the automatic opening
// of the profile panel.
constexpr std::string_view kFirstLaunchProfile = "FirstLaunchProfile";
constexpr int kVideoReward = 1000;
}  // namespace

void MainMenu::OnFirstFrame() {
  // Sets the highlight only; the control scheme itself is applied in ChooseControls.
  SetControlGreenButton(Prefs::GetInt(StoredKeys::kSelectedControls, StoredKeys::kSelectedControlsDefault));
  ShowCoins();
}

void MainMenu::OnDestroyed() { RemoveListeners(); }

void MainMenu::RemoveListeners() {
  // The controls may outlive the menu (a menu removed on its own); they must not call it then.
  for (const Listener& l : *listeners_) {
    // The handle gives null for a control that is already gone, and its listener needs no removal
    // then.
    Component* c = l.source.Get();
    if (!c) continue;
    // `kind` tells which type the stored component is cast back to: 0 a slider, 1 a button, 2 an
    // input field. An entry pushed with the wrong number would be cast to the wrong type, so the
    // number must match the widget.
    if (l.kind == 0) static_cast<Slider*>(c)->onValueChanged.RemoveListener(l.id);
    if (l.kind == 1) static_cast<Button*>(c)->onClick.RemoveListener(l.id);
    if (l.kind == 2) static_cast<InputField*>(c)->onEndEdit.RemoveListener(l.id);
  }
  listeners_->clear();
}

// Clears every picture before colouring one, so at most one is highlighted; with three pictures, 1
// selects the second, while -1 or 3 leaves all in the normal colour.
void MainMenu::SetControlGreenButton(int t) {
  for (auto& image : imgCtrls) {
    if (image) image->color = clrNormal;
  }
  // A stored number from elsewhere highlights nothing rather than reading past the pictures.
  if (t >= 0 && t < static_cast<int>(imgCtrls.size()) && imgCtrls[static_cast<size_t>(t)]) {
    imgCtrls[static_cast<size_t>(t)]->color = clrSelected;
  }
}

// The numbers are the game's own, 0 to 2 from the three buttons below; ApplyControlChoice
// translates them for the vehicle kit, while the untranslated number is stored and picks the
// picture.
void MainMenu::ChooseControls(int choice) {
  ApplyControlChoice(choice);
  selectedControls = choice;
  Prefs::SetInt(StoredKeys::kSelectedControls, choice);
  SetControlGreenButton(choice);
}

void MainMenu::Buttons() { ChooseControls(0); }
void MainMenu::Stearing() { ChooseControls(1); }
void MainMenu::Tilt() { ChooseControls(2); }

void MainMenu::InitValues() {
  // The sound manager first: on the very first run it stores the sound table's volumes, which
  // the sliders are to show.
  SoundManager::Ins();
  // The sliders take the stored values before anyone listens, so setting them stores nothing.
  if (Slider* s = sliderGlobalVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalVolume());
  if (Slider* s = sliderMusicVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalMusicVolume());
  if (Slider* s = sliderSoundVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalSoundVolume());
  // Each entry keeps the listener's id, the only means RemoveListeners has to detach it again.
  if (Slider* s = sliderGlobalVol.Get()) {
    listeners_->push_back({s, s->onValueChanged.AddListener([this](float v) { GlobalVolumeChanged(v); }), 0});
  }
  if (Slider* s = sliderMusicVol.Get()) {
    listeners_->push_back({s, s->onValueChanged.AddListener([this](float v) { GlobalMusicVolumeChanged(v); }), 0});
  }
  if (Slider* s = sliderSoundVol.Get()) {
    listeners_->push_back({s, s->onValueChanged.AddListener([this](float v) { GlobalSoundVolumeChanged(v); }), 0});
  }
}

// Runs on every change of the slider: the sound manager gets the value at once, and storing it
// lets the next InitValues start the slider there. The music and sound volumes work the same way.
void MainMenu::GlobalVolumeChanged(float val) {
  SoundManager::Ins()->GlobalVolumeChanged(val);
  GlobalValue::SetGlobalVolume(val);
}

void MainMenu::GlobalMusicVolumeChanged(float val) {
  SoundManager::Ins()->GlobalMusicVolumeChanged(val);
  GlobalValue::SetGlobalMusicVolume(val);
}

void MainMenu::GlobalSoundVolumeChanged(float val) {
  SoundManager::Ins()->GlobalSoundVolumeChanged(val);
  GlobalValue::SetGlobalSoundVolume(val);
}

void MainMenu::PlayLevel(int mode) {
  // Stored before the load is asked for, so the next scene can read it; it stays stored even when
  // the load is refused.
  GlobalValue::SetModeSelected(mode);
  Scene* scene = SceneManager::ActiveScene();
  // The scene after this one in the build order: from index 1 it is 2, and without an active scene
  // -1 + 1 gives 0, the first.
  const int next = (scene ? scene->buildIndex : -1) + 1;
  if (!SceneManager::LoadScene(next)) Log::Warn("MainMenu: no scene after this one in the scene order; staying");
}

void MainMenu::OpenURL(const std::string& URL) { Application::OpenURL(URL); }

// "market:" is Android's address scheme for the app store; the identifier selects this game's own
// page.
void MainMenu::RateGame() { Application::OpenURL("market://details?id=" + Application::Identifier()); }

void MainMenu::ExitNow() { Application::Quit(); }

void MainMenu::WatchVideo() {
  // The coins first: they never depend on a video being shown.
  onRewardedVideoCompleted();
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

void MainMenu::onRewardedVideoCompleted() {
  // Adds to the stored total, so 250 coins become 1250, and then redraws the text from storage.
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + kVideoReward);
  ShowCoins();
}

void MainMenu::ShowCoins() {
  if (Text* t = txtTotalCoins.Get()) t->text = std::to_string(GlobalValue::TotalCoins());
}

void MainMenu::InitPlayerProfile() {
  if (InputField* f = inputName.Get()) f->SetTextWithoutNotify(GlobalValue::PlayerName());
  if (InputField* f = inputAge.Get()) {
    const int age = GlobalValue::PlayerAge();
    // An age of 0 or less counts as not given and leaves the field empty.
    f->SetTextWithoutNotify(age > 0 ? std::to_string(age) : std::string());
  }
  // Shows the stored avatar through the same method a click uses, which also writes the same
  // number back.
  SetPlayerAvatar(GlobalValue::PlayerAvatar());
  for (size_t i = 0; i < btnAvatars.size(); ++i) {
    if (Button* b = btnAvatars[i].Get()) {
      // Copied for each button, so its listener keeps its own number after the loop has moved on.
      const int index = static_cast<int>(i);
      listeners_->push_back({b, b->onClick.AddListener([this, index] { SetPlayerAvatar(index); }), 1});
    }
  }
  if (InputField* f = inputName.Get()) {
    listeners_->push_back({f, f->onEndEdit.AddListener([this](const std::string& t) { SetPlayerName(t); }), 2});
  }
  if (InputField* f = inputAge.Get()) {
    listeners_->push_back({f, f->onEndEdit.AddListener([this](const std::string& t) { SetPlayerAge(t); }), 2});
  }
  if (Prefs::GetInt(kFirstLaunchProfile, 0) == 0) {
    // The menu is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, while captures live in the lambda object, which is gone once this statement ends
    // and before the second has passed.
    StartRoutine([](MainMenu* menu) -> Routine {
      co_await Wait::Seconds(1);
      menu->ShowUserProfile();
    }(this));
  }
}

void MainMenu::ShowUserProfile() {
  if (GameObject* panel = userProfile.Get()) panel->SetActive(true);
  // Recorded when the panel opens, not when the opening is scheduled, so a run that ends within
  // that second offers it again.
  Prefs::SetInt(kFirstLaunchProfile, 1);
}

void MainMenu::SetPlayerAvatar(int index) {
  // A stored avatar from elsewhere shows the first picture instead of reading past the list.
  const bool known = index >= 0 && index < static_cast<int>(btnAvatars.size()) && btnAvatars[static_cast<size_t>(index)];
  // `known` also guards the index, since its range tests come before the list is read. With four
  // avatars, 7 falls back to button 0, and an empty list gives null and leaves the picture as it
  // is.
  Button* button = known ? btnAvatars[static_cast<size_t>(index)].Get() : (btnAvatars.empty() ? nullptr : btnAvatars[0].Get());
  if (Image* shown = imgAvatar.Get(); shown && button) {
    if (const Image* picture = button->gameObject().GetComponent<Image>()) shown->sprite = picture->sprite;
  }
  GlobalValue::SetPlayerAvatar(index);
}

void MainMenu::SetPlayerName(const std::string& pName) { GlobalValue::SetPlayerName(pName); }

void MainMenu::SetPlayerAge(const std::string& age) {
  int value = 0;
  const char* end = age.data() + age.size();
  // from_chars stops at the first character that does not fit: "42" ends at `end` and is taken,
  // "42a" stops at the "a" and is refused, and a number too large for an int comes back as an
  // error.
  auto [at, error] = std::from_chars(age.data(), end, value);
  // Only a whole number is an age; anything else leaves the stored one as it was.
  if (age.empty() || error != std::errc() || at != end) {
    Log::Info("MainMenu: \"", age, "\" is no whole number; the age stays");
    return;
  }
  GlobalValue::SetPlayerAge(value);
}

TARVELO_REGISTER(MainMenu) {
  TARVELO_FIELDS(mainUI, clrNormal, clrSelected, imgCtrls, txtTotalCoins, sliderGlobalVol, sliderMusicVol,
                 sliderSoundVol, selectedControls, userProfile, imgAvatar, inputName, inputAge, btnAvatars);
  TARVELO_OPERATIONS(InitValues, InitPlayerProfile, PlayLevel, OpenURL, RateGame, ExitNow, WatchVideo, Tilt, Stearing,
                     Buttons, ShowUserProfile, SetControlGreenButton, GlobalVolumeChanged, GlobalMusicVolumeChanged,
                     GlobalSoundVolumeChanged, SetPlayerName, SetPlayerAge, SetPlayerAvatar,
                     onRewardedVideoCompleted);
}

}  // namespace tarvelo
