#include "game/modes/StuntsMissionCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/openworld/CarList.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {

SingleInstance<StuntsMissionCtrl> StuntsMissionCtrl::ins;

namespace {

constexpr float kPauseTimeScale = 0.0001f;  // a near stop: waits in game time hold too
constexpr float kResultDelay = 2;           // seconds from the ending to its screen
constexpr float kPickupShown = 1.5f;
constexpr int kWinBonus = 100;
constexpr int kFailBonus = 50;

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

void SetText(const Handle<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->SetText(value);
}

void SetActive(const Handle<GameObject>& object, bool active) {
  if (GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

std::string StuntsMissionCtrl::ClockText(float seconds) {
  // Whole seconds are cut, never rounded up: 59.7 s left reads 00:59.
  const float left = std::max(seconds, 0.0f);
  const int minutes = static_cast<int>(std::floor(left / 60));
  const int secs = static_cast<int>(std::fmod(left, 60.0f));
  return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

// ---- Start ----

void StuntsMissionCtrl::OnCreated() {
  if (ins && ins.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  ins = this;
}

void StuntsMissionCtrl::OnFirstFrame() {
  HighlightControls(Prefs::GetInt(StoredKeys::kSelectedControls, StoredKeys::kSelectedControlsDefault));
  // The sliders take the stored volumes before the handlers listen, so nothing is written here.
  if (Slider* s = sliderGlobalVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalVolume());
  if (Slider* s = sliderMusicVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalMusicVolume());
  if (Slider* s = sliderSoundVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalSoundVolume());
  AttachVolumeHandlers();
  SpawnPlayerCar();
  InitLevel();
}

void StuntsMissionCtrl::SpawnPlayerCar() {
  if (playerVehicles.empty() && carList) playerVehicles = carList->Cars;
  const int wanted = GlobalValue::SelectedVehicle();
  const bool known = wanted >= 0 && wanted < static_cast<int>(playerVehicles.size()) &&
                     playerVehicles[static_cast<size_t>(wanted)];
  if (!known) {
    // A stored index from another car list: better the first car than no car at all.
    Log::Warn("StuntsMissionCtrl: no car ", wanted, " in this scene's car list; using car 0");
    if (playerVehicles.empty() || !playerVehicles[0]) return;
  }
  playerId_ = known ? wanted : 0;
  GameObject* car = Instantiate(*playerVehicles[static_cast<size_t>(*playerId_)]);
  if (!car) return;
  // The tracks' jumps are flown as the player steers them: the city's help that turns a car in
  // the air to land on its wheels stays off here (its turn mid-flight throws the long jumps).
  if (Component* aligner = car->GetComponentByTypeName("GroundAligner")) aligner->SetEnabled(false);
  car->SetActive(true);
  currentPlayer_ = car;
  carController_ = car->GetComponent<VehicleController>();
  if (VehicleController* kit = CarKit()) kit->SetUseFuelConsumption(false);
}

void StuntsMissionCtrl::AttachVolumeHandlers() {
  if (Slider* s = sliderGlobalVol.Get()) {
    globalVolumeListener_ = s->onValueChanged.AddListener([this](float v) { GlobalVolumeChanged(v); });
  }
  if (Slider* s = sliderMusicVol.Get()) {
    musicVolumeListener_ = s->onValueChanged.AddListener([this](float v) { GlobalMusicVolumeChanged(v); });
  }
  if (Slider* s = sliderSoundVol.Get()) {
    soundVolumeListener_ = s->onValueChanged.AddListener([this](float v) { GlobalSoundVolumeChanged(v); });
  }
}

void StuntsMissionCtrl::OnDestroyed() {
  // The sliders may outlive this controller (a second one destroyed at creation never listened).
  if (Slider* s = sliderGlobalVol.Get(); s && *globalVolumeListener_) s->onValueChanged.RemoveListener(globalVolumeListener_);
  if (Slider* s = sliderMusicVol.Get(); s && *musicVolumeListener_) s->onValueChanged.RemoveListener(musicVolumeListener_);
  if (Slider* s = sliderSoundVol.Get(); s && *soundVolumeListener_) s->onValueChanged.RemoveListener(soundVolumeListener_);
}

// ---- A track run ----

void StuntsMissionCtrl::InitLevel() {
  const int tracks = static_cast<int>(levelPrefabs.size());
  const int stored = GlobalValue::StuntLevel();
  // A stored track this scene does not have (an older list, a hand-edited store) starts the first.
  levelIndex_ = stored >= 0 && stored < tracks ? stored : 0;
  GameObject* track = tracks > 0 ? levelPrefabs[static_cast<size_t>(*levelIndex_)].Get() : nullptr;
  if (!track) {
    Log::Warn("StuntsMissionCtrl: no track ", *levelIndex_, " in this scene");
    return;
  }
  GameObject* level = Instantiate(*track);
  if (!level) return;
  currentLevel_ = level;
  levelStartPos_ = level->transform().ChildCount() > 0 ? level->transform().Child(0) : &level->transform();

  if (GameObject* car = CurrentPlayer()) Physics::Teleport(*car, *LevelStartPos());
  FreezeUnfreezeVehicle(false);
  SnapCamera();

  timer_ = Random::Range(timeMinMax.x, timeMinMax.y);
  lastSavePos = LevelStartPos();
  timeStop_ = false;
  levelUpInProgress_ = false;
  levelFailInProgress_ = false;
  // Each run can run out of time again (the flag would otherwise outlive the first time-out).
  isComplete_ = false;
  eventLevelStart.Invoke();
  SetActive(gamePLayBanner, true);
}

void StuntsMissionCtrl::FreezeUnfreezeVehicle(bool freeze) {
  if (VehicleController* kit = CarKit()) kit->SetCanControl(!freeze);
  GameObject* car = CurrentPlayer();
  if (Rigidbody* body = car ? car->GetComponent<Rigidbody>() : nullptr) {
    body->constraints = freeze ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None;
  }
}

void StuntsMissionCtrl::OnFrame() {
  if (*timer_ > 0 && !timeStop_) {
    timer_ = *timer_ - Time::DeltaTime();
    SetText(txtTimer, ClockText(timer_));
  }
  // A countdown that lands exactly on zero has run out too.
  if (*timer_ <= 0 && !timeStop_ && !isComplete_) {
    SetText(txtTimer, ClockText(0));
    isComplete_ = true;
    LevelFail();
  }
}

void StuntsMissionCtrl::LevelFail() {
  // The first ending stands.
  if (Ended()) return;
  LevelEnd(kFailBonus);
  levelFailInProgress_ = true;
  SetActive(gamePLayBanner, false);
  StartRoutine(FireAfter(kResultDelay, &eventFail));
}

void StuntsMissionCtrl::LevelSuccess() {
  // One success per run, and none once the time has run out.
  if (Ended()) return;
  LevelEnd(kWinBonus);
  levelUpInProgress_ = true;
  SetActive(gamePLayBanner, false);
  StartRoutine(FireAfter(kResultDelay, &eventWin));
}

void StuntsMissionCtrl::LevelEnd(int bonusScore) {
  timeStop_ = true;
  SetText(txtWinMissionScore, std::to_string(*levelScore_));
  SetText(txtFailMissionScore, std::to_string(*levelScore_));
  SetText(txtWinBonusScore, std::to_string(bonusScore));
  SetText(txtFailBonusScore, std::to_string(bonusScore));
  // The cash itself was credited when it was picked up.
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + bonusScore);
}

Routine StuntsMissionCtrl::FireAfter(float seconds, SceneEvent<>* event) {
  co_await Wait::Seconds(seconds);
  event->Invoke();
}

void StuntsMissionCtrl::FinishPointReached() {
  // A finish after the time ran out changes nothing: the car is not stopped either.
  if (Ended()) return;
  FreezeUnfreezeVehicle(true);
  LevelSuccess();
}

void StuntsMissionCtrl::ResetCarToPosition() {
  GameObject* car = CurrentPlayer();
  Transform* to = lastSavePos.Get() ? lastSavePos.Get() : LevelStartPos();
  if (!car || !to) return;
  // The teleport clears the velocities of a car with a body and moves one without alike.
  Physics::Teleport(*car, *to);
  SnapCamera();
}

void StuntsMissionCtrl::SnapCamera() {
  if (!ChaseCamera) return;
  if (auto* camera = ChaseCamera->GetComponent<tarvelo::ChaseCamera>()) camera->Snap();
}

void StuntsMissionCtrl::ShowPickupScore(int score) {
  levelScore_ = *levelScore_ + score;
  SetActive(pickScore, true);
  SetText(txtPickupCash, std::to_string(score));
  // Each pickup hides the pop-up on its own clock; the earliest to end hides it.
  StartRoutine(HidePickupAfter(kPickupShown));
}

Routine StuntsMissionCtrl::HidePickupAfter(float seconds) {
  co_await Wait::Seconds(seconds);
  SetActive(pickScore, false);
}

void StuntsMissionCtrl::PickUpCarSfx() { SoundManager::Ins()->PlaySoundFX("Collect"); }

void StuntsMissionCtrl::ContinueOnMissionComplete() {
  if (GameObject* level = CurrentLevel()) Destroy(level);
  const int tracks = static_cast<int>(levelPrefabs.size());
  levelIndex_ = *levelIndex_ < tracks - 1 ? *levelIndex_ + 1 : 0;
  GlobalValue::SetStuntLevel(levelIndex_);
  InitLevel();
}

// ---- Buttons ----

void StuntsMissionCtrl::Pause() {
  SetActive(gamePLayBanner, false);
  Time::SetTimeScale(kPauseTimeScale);
  timeStop_ = true;
  eventPause.Invoke();
}

void StuntsMissionCtrl::Resume() {
  SetActive(gamePLayBanner, true);
  Time::SetTimeScale(1);
  // A run that has ended keeps its clock stopped.
  timeStop_ = Ended();
  eventResume.Invoke();
}

void StuntsMissionCtrl::Home() {
  Time::SetTimeScale(1);
  // Until the game has a main menu, home is the first scene.
  if (SceneManager::Exists("MainMenu")) {
    SceneManager::LoadScene("MainMenu");
  } else {
    SceneManager::LoadScene(0);
  }
}

void StuntsMissionCtrl::Restart() {
  Time::SetTimeScale(1);
  if (Scene* scene = SceneManager::ActiveScene()) SceneManager::LoadScene(scene->buildIndex);
}

void StuntsMissionCtrl::Rate() { Application::OpenURL("market://details?id=" + Application::Identifier()); }

void StuntsMissionCtrl::OpenURL(const std::string& url) { Application::OpenURL(url); }

void StuntsMissionCtrl::SetMobileControls(int i) {
  // The game numbers the schemes buttons 0, wheel 1, tilt 2; the kit has its own numbers.
  static constexpr ControlScheme kSchemes[] = {ControlScheme::Buttons, ControlScheme::SteeringWheel, ControlScheme::Tilt};
  if (i < 0 || i > 2) return;
  VehicleSettings::SetControlScheme(kSchemes[i]);
  selectedControls = i;
  Prefs::SetInt(StoredKeys::kSelectedControls, i);
  HighlightControls(i);
}

void StuntsMissionCtrl::HighlightControls(int i) {
  for (auto& image : imgCtrls) {
    if (image) image->color = clrNormal;
  }
  if (i >= 0 && i < static_cast<int>(imgCtrls.size()) && imgCtrls[static_cast<size_t>(i)]) {
    imgCtrls[static_cast<size_t>(i)]->color = clrSelected;
  }
}

void StuntsMissionCtrl::SetLastCheckpointPosition(Transform* pos) { lastSavePos = pos; }

void StuntsMissionCtrl::GlobalVolumeChanged(float val) {
  SoundManager::Ins()->GlobalVolumeChanged(val);
  GlobalValue::SetGlobalVolume(val);
}

void StuntsMissionCtrl::GlobalMusicVolumeChanged(float val) {
  SoundManager::Ins()->GlobalMusicVolumeChanged(val);
  GlobalValue::SetGlobalMusicVolume(val);
}

void StuntsMissionCtrl::GlobalSoundVolumeChanged(float val) {
  SoundManager::Ins()->GlobalSoundVolumeChanged(val);
  GlobalValue::SetGlobalSoundVolume(val);
}

TARVELO_REGISTER(StuntsMissionCtrl) {
  TARVELO_FIELDS(playerIndexTest, levelIndexTest, timeMinMax, playerVehicles, carList, levelPrefabs, ChaseCamera,
                 selectedControls, clrNormal, clrSelected, imgCtrls, pickScore, txtPickupCash, txtTimer,
                 txtWinMissionScore, txtWinBonusScore, txtFailMissionScore, txtFailBonusScore, sliderGlobalVol,
                 sliderMusicVol, sliderSoundVol, eventLevelStart, eventPause, eventResume, eventWin, eventFail,
                 gamePLayBanner);
  TARVELO_OPERATIONS(Pause, Resume, Home, Restart, ContinueOnMissionComplete, Rate, OpenURL, SetMobileControls,
                     SetLastCheckpointPosition, GlobalVolumeChanged, GlobalMusicVolumeChanged,
                     GlobalSoundVolumeChanged, FinishPointReached, ResetCarToPosition, ShowPickupScore,
                     PickUpCarSfx);
}

}  // namespace tarvelo
