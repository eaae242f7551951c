// The open-world controller: scene start, the frame loop, menus, settings and result screens.
#include "game/openworld/GameController.h"
#include "game/openworld/Toggles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/ControlChoice.h"
#include "game/frontend/ModeHandler.h"
#include "game/modes/DriftCtrl.h"
#include "game/modes/ParkingMissionController.h"
#include "game/modes/TaxiMissionController.h"
#include "game/openworld/CarController.h"
#include "game/openworld/CarList.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/ShownNumbers.h"
#include "game/sound/AudioPlayer.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "game/state/PlayerData.h"
#include "game/state/StoredKeys.h"
#include "kits/character/ThirdPersonWalker.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {

using toggles::SetActive;
using toggles::SetText;

SingleInstance<GameController> GameController::ins;

namespace {

// Shows a result line: its object switched on with the given text.
void ShowLine(const Handle<Text>& text, const std::string& value) {
  SetActive(text, true);
  SetText(text, value);
}

// Drops the fraction and pads to two digits: 7.9 gives "07", 12 gives "12".
std::string TwoDigits(float value) {
  const long whole = static_cast<long>(value);
  return (whole > 9 ? "" : "0") + std::to_string(whole);
}

}  // namespace

// The pointer leads into the missions vector, so it must not be kept across a change to that
// vector's size. A negative index, meaning no mission, gives null.
Missions* GameController::TrigMission() {
  if (trigMission < 0 || trigMission >= static_cast<int>(missions.size())) return nullptr;
  return &missions[static_cast<size_t>(trigMission)];
}

// ---- Scene start and the frame loop ----

void GameController::OnCreated() {
  // A second controller removes itself before touching anything else, so `ins` stays with the
  // first and no second car is spawned.
  if (ins && ins.Get() != this) {
    Destroy(this);
    return;
  }
  ins = this;
  // The scene's own list wins and the shared one only fills an empty list. This has to come before
  // SpawnPlayerCar, which reads Cars.
  if (Cars.empty() && carList) Cars = carList->Cars;
  SpawnPlayerCar();
  fuelConsumption = true;
  SetControlGreenButton(Prefs::GetInt(StoredKeys::kSelectedControls, StoredKeys::kSelectedControlsDefault));
}

// Leaves currentPlayer unset when there is neither a selected car nor a car 0, so the code that
// uses currentPlayer checks it first.
void GameController::SpawnPlayerCar() {
  const int index = GlobalValue::SelectedVehicle();
  if (index < 0 || index >= static_cast<int>(Cars.size()) || !Cars[static_cast<size_t>(index)]) {
    // A stored index from another car list: better the first car than no car at all.
    Log::Warn("GameController: no car ", index, " in this scene's car list; using car 0");
    if (Cars.empty() || !Cars[0]) return;
  }
  // Repeats the test above to choose between the selected car and the fallback: index 7 in a list
  // of five takes car 0.
  GameObject& source = (index >= 0 && index < static_cast<int>(Cars.size()) && Cars[static_cast<size_t>(index)])
                           ? *Cars[static_cast<size_t>(index)]
                           : *Cars[0];
  const glm::vec3 at = carSpawnPos ? carSpawnPos->Position() : glm::vec3(0);
  const glm::quat facing = carSpawnPos ? carSpawnPos->Rotation() : glm::quat(1, 0, 0, 0);
  GameObject* car = Instantiate(source, at, facing);
  if (!car) return;
  car->SetActive(true);
  currentPlayer = car;
  // The car only exists from here on, so the arrow and the traffic are pointed at it now.
  if (DirectionArrow* arrow = dirArrow.Get()) {
    arrow->source = &car->transform();
    arrow->arrowDistFrom = &car->transform();
  }
  if (TrafficSystem* traffic = trafficComponent.Get()) traffic->SetPlayer(&car->transform());
}

void GameController::OnFirstFrame() {
  if (GameObject* car = currentPlayer.Get()) car->SetActive(true);
  VehicleSettings::SetHandlingPreset(3);
  // Relies on OnCreated having spawned the car. Without a car, or without the vehicle kit on it,
  // carController stays null and the fuel checks are skipped.
  carController = currentPlayer ? currentPlayer->GetComponent<VehicleController>() : nullptr;
  if (VehicleController* kit = carController.Get()) kit->SetUseFuelConsumption(fuelConsumption);

  // The sound manager first: on the very first run it is what stores the sound table's volumes,
  // and the sliders must show those, not the defaults read before it.
  SoundManager::Ins();
  // Sliders take their stored values before the handlers listen, so nothing is written at start.
  if (Slider* s = sliderGlobalVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalVolume());
  if (Slider* s = sliderMusicVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalMusicVolume());
  if (Slider* s = sliderSoundVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalSoundVolume());
  AttachVolumeHandlers();
  ShowCoins();

  switch (ModeHandler::mode) {
    case Mode::Drift:
      driftLevel = 0;
      SetActive(driftModeCloseColliders, true);
      DriftModeMissionStart();
      break;
    case Mode::Parking:
      SetActive(btnRestart, true);
      if (ParkingMissionController::ins) ParkingMissionController::ins->InitLevel();
      break;
    case Mode::Career:
      SetActive(stunts, true);
      // Fills the tank and turns fuel use on, then shows the mission prefabs after half a second.
      StartRoutine(InActiveMissionPrefab(true, 0.5f));
      break;
    case Mode::Stunts:
      break;
  }
  SetActive(GamePlayBanner, true);
}

// The lambdas hold a raw `this`, so the returned listener ids are kept for OnDestroyed to unhook.
// A slider that outlives the controller would otherwise call into a destroyed object.
void GameController::AttachVolumeHandlers() {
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

void GameController::OnDestroyed() {
  // The sliders may outlive this controller (a second one destroyed at creation never listened).
  if (Slider* s = sliderGlobalVol.Get(); s && globalVolumeListener_) s->onValueChanged.RemoveListener(globalVolumeListener_);
  if (Slider* s = sliderMusicVol.Get(); s && musicVolumeListener_) s->onValueChanged.RemoveListener(musicVolumeListener_);
  if (Slider* s = sliderSoundVol.Get(); s && soundVolumeListener_) s->onValueChanged.RemoveListener(soundVolumeListener_);
}

void GameController::OnFrame() {
  const float dt = Time::DeltaTime();
  ReadPauseKeys();
  ReadCarDoorKeys();
  SetActive(OncarExitBtn, !*onFoot_ && CanLeaveCar());
  // Below zero means the clock has run out; exactly zero means no clock is running.
  // convertToHHMMSS is what carries the value past zero.
  if (interval < 0) {
    // Reset first so that the clock running out fails the mission exactly once.
    interval = 0;
    StartRoutine(InActiveMissionPrefab(true, 0));
    LevelFail(true);
  }
  // The countdown happens inside convertToHHMMSS, so the clock only advances while this condition
  // holds. Clearing startTimer, as a pause does, stops the time and not just the display.
  if (startTimer && interval > 0 && !levelup && !levelFail) SetText(timer_txt, convertToHHMMSS(interval));
  // isRefilling works as a latch: without it RefillFuel would be called again on every frame the
  // tank is empty.
  if (VehicleController* kit = carController.Get(); kit && kit->fuelTank <= 0 && !isRefilling) {
    RefillFuel();
    isRefilling = true;
  }
  if (AutoMission) {
    timer -= dt;
    // Only the shown value is held at zero; the timer itself may go below it, which is what
    // triggers the acceptance.
    SetText(MissionTimer, ShownNumbers::OneDecimal(std::max(timer, 0.0f)));
    if (timer <= 0) MissionAccept();
  }
  carResetTime += dt;
}

// Besides formatting, this takes the frame's time off `interval`, so a second call in one frame
// would run the clock at double speed. The text shows the value passed in, from before that
// subtraction. 3725 seconds gives "01:02:05"; 65 gives "01:05", as the hours are left out when
// zero.
std::string GameController::convertToHHMMSS(float seconds) {
  interval -= Time::DeltaTime();
  const float hours = std::floor(seconds / 3600);
  const float minutes = std::floor(std::fmod(seconds, 3600.0f) / 60);
  const float secs = std::fmod(seconds, 60.0f);
  return (hours != 0 ? TwoDigits(hours) + ":" : "") + (minutes > 0 ? TwoDigits(minutes) : "00") +
         (secs > 0 ? ":" + TwoDigits(secs) : ":00");
}

// Despite the name, `status` true shows the mission prefabs and false hides them. The fuel setting
// changes ahead of the wait, the prefabs after it. Passing true also refills the tank, so calling
// this after a failure hands the player a full one.
Routine GameController::InActiveMissionPrefab(bool status, float time) {
  if (VehicleController* kit = carController.Get()) {
    if (status) kit->FillFuelTank();
    kit->SetUseFuelConsumption(status);
  }
  fuelConsumption = status;
  co_await Wait::Seconds(time);
  for (Missions& m : missions) SetActive(m.missionPrefab, status);
}

// ---- Result screens ----

Routine GameController::LevelUpCor(float time, bool status) {
  SetActive(DrifftScorePanel, false);
  SetActive(TimerPanel, false);
  // Hides the driving controls and freezes the car, so it cannot roll on behind the result screen.
  Controlls(false);
  co_await Wait::Seconds(time);

  SetActive(LevelUpCanvas, status);
  SetActive(GamePlayBanner, !status);
  co_await Wait::Seconds(1);

  SetActive(totalDistence_txt_up, true);
  // Has to come before the read below: it stores the total with this run included, and the next
  // line shows the stored figure.
  if (CarController::ins) CarController::ins->CalculateTotalDistance();
  SetText(totalDistence_txt_up, ShownNumbers::Kilometres(Prefs::GetFloat(StoredKeys::kDistenceCovered)));
  co_await Wait::Seconds(0.3f);

  ShowLine(missionDistence_txt_up, ShownNumbers::Kilometres(CarController::ins ? CarController::ins->RunDistence : 0));
  const int missionScore = Random::Range(minMissionScore, maxMissionScore);
  const int bonusScore = Random::Range(100, 300);
  co_await Wait::Seconds(0.3f);

  ShowLine(missionScore_txt_up, std::to_string(missionScore));
  co_await Wait::Seconds(0.3f);

  // The bonus is shown, not credited.
  ShowLine(bonusScore_txt_up, std::to_string(bonusScore));
  // The amount credited is 20 above the score on screen: 200 shown adds 220. With `status` false
  // the figures are still shown and thisMissionScore is still set, but nothing is paid.
  thisMissionScore = missionScore + 20;
  if (status) PlayerData::AddCurrency(missionScore + 20);
}

Routine GameController::LavelFaildCor(bool /*level*/) {
  SetActive(DrifftScorePanel, false);
  SetActive(TimerPanel, false);
  // Set before the first wait, so that OnFrame stops the clock and CanLeaveCar refuses at once,
  // not a second later when the canvas appears.
  levelFail = true;
  co_await Wait::Seconds(1);

  SetActive(LevelFailCanvas, true);
  co_await Wait::Seconds(1);

  if (CarController::ins) CarController::ins->CalculateTotalDistance();
  ShowLine(totalDistence_txt_fail, ShownNumbers::Kilometres(Prefs::GetFloat(StoredKeys::kDistenceCovered)));
  co_await Wait::Seconds(0.3f);

  ShowLine(missionDistence_txt_fail, ShownNumbers::Kilometres(CarController::ins ? CarController::ins->RunDistence : 0));
  // A failure draws from 50 up to minMissionScore, the point where a success's range begins, so
  // failing does not outscore succeeding.
  const int missionScore = Random::Range(50, minMissionScore);
  const int bonusScore = 0;
  co_await Wait::Seconds(0.3f);

  ShowLine(missionScore_txt_fail, std::to_string(missionScore));
  co_await Wait::Seconds(0.3f);

  ShowLine(bonusScore_txt_fail, std::to_string(bonusScore));
  // Failing pays too, 50 above the score shown: 80 on screen adds 130.
  PlayerData::AddCurrency(missionScore + 50);
}

// ---- Menus and settings ----

void GameController::Controlls(bool status) {
  // On foot the car stays parked whatever asks for the driving controls (a dealer's NO THANKS).
  if (status && *onFoot_) return;
  SetActive(drive_controlls, status);
  if (CarController* car = CarController::ins.Get()) {
    if (auto* body = car->gameObject().GetComponent<Rigidbody>()) {
      // CarRecovery takes FreezeAll as the sign to leave a car alone, so a car held here is not
      // moved back to the road. Releasing sets None, which also clears any single-axis constraint
      // set elsewhere.
      body->constraints = status ? RigidbodyConstraints::None : RigidbodyConstraints::FreezeAll;
    }
  }
}

// Resuming sets startTimer even if no clock was running before. That is harmless to the display,
// since OnFrame also wants `interval` above zero.
void GameController::Pause_Resume(bool IsPaused) {
  // The open world does not touch the time scale: the car is frozen instead. On foot the car
  // stays parked (frozen, its controls hidden) and the walker stands still.
  startTimer = !IsPaused;
  if (*onFoot_) {
    HoldWalker(IsPaused);
  } else {
    Controlls(!IsPaused);
  }
  SetActive(PauseCanvas, IsPaused);
}

// Only the walker component is switched, so the figure stays visible while held.
void GameController::HoldWalker(bool held) {
  GameObject* figure = vPlayer.Get();
  if (!figure) return;
  if (auto* walker = figure->GetComponent<ThirdPersonWalker>()) walker->SetEnabled(!held);
}

void GameController::Home() {
  Time::SetTimeScale(1);
  if (SceneManager::LoadScene("MainMenu")) return;
  // A build without the main menu: the button must not leave the game paused for good.
  Log::Warn("GameController: no scene \"MainMenu\" to go home to; back to the game");
  Pause_Resume(false);
}

// The pad reports held, not pressed, so last frame's state is compared to find the press. Without
// that, holding the button would open and close the menu every frame.
void GameController::ReadPauseKeys() {
  const bool start = Bindings::PadHeld(BoundAction::Pause);
  const bool startPressed = start && !startButtonWasDown_;
  startButtonWasDown_ = start;
  if (Bindings::KeyDown(BoundAction::Pause) || startPressed) TogglePause();
}

// An open pause menu always closes. Opening one is refused while the fuel or a result canvas is
// up, so the key cannot stack the menu on top of them or release the car through a later resume.
void GameController::TogglePause() {
  auto shown = [](const Handle<GameObject>& o) { return o && o->activeInHierarchy(); };
  if (shown(PauseCanvas)) {
    Pause_Resume(false);
  } else if (!shown(canvasFuel) && !shown(LevelUpCanvas) && !shown(LevelFailCanvas)) {
    Pause_Resume(true);
  }
}

void GameController::Restart() {
  Time::SetTimeScale(1);
  if (Scene* scene = SceneManager::ActiveScene()) SceneManager::LoadScene(scene->buildIndex);
}

void GameController::PlaceCar(const Transform& place) {
  if (GameObject* car = currentPlayer.Get()) Physics::Teleport(*car, place);
}

void GameController::RateGame() { Application::OpenURL("market://details?id=" + Application::Identifier()); }

void GameController::OpenURL(const std::string& URL) { Application::OpenURL(URL); }

// Applies the choice, stores it and moves the highlight. OnCreated reads the same key, so the next
// scene start highlights the stored choice.
void GameController::SetMobileControls(int i) {
  ApplyControlChoice(i);
  selectedControls = i;
  Prefs::SetInt(StoredKeys::kSelectedControls, i);
  SetControlGreenButton(i);
}

// Everything goes back to normal first, so at most one image is highlighted. An index outside the
// list leaves none.
void GameController::SetControlGreenButton(int t) {
  for (auto& image : imgCtrls) {
    if (image) image->color = clrNormal;
  }
  if (t >= 0 && t < static_cast<int>(imgCtrls.size()) && imgCtrls[static_cast<size_t>(t)]) {
    imgCtrls[static_cast<size_t>(t)]->color = clrSelected;
  }
}

// Preset 4 is the drift one: it shows `drift` and hides `grip`, and every other index does the
// reverse.
void GameController::ChangeCarBehvior(int bhvrIndex) {
  currentBhvr = bhvrIndex;
  isDriftBhvr = bhvrIndex == 4;
  SetActive(grip, !isDriftBhvr);
  SetActive(drift, isDriftBhvr);
  VehicleSettings::SetHandlingPreset(bhvrIndex);
}

// Switches between 4 and 3 only. Starting from preset 1, the first press gives 4 and the second
// gives 3, not 1 again.
void GameController::ChangeRoadGrip() { ChangeCarBehvior(currentBhvr == 4 ? 3 : 4); }

// The sound manager is told directly, and GlobalValue keeps the number that OnFirstFrame puts back
// on the slider. The music and sound handlers work the same way.
void GameController::GlobalVolumeChanged(float val) {
  SoundManager::Ins()->GlobalVolumeChanged(val);
  GlobalValue::SetGlobalVolume(val);
}

void GameController::GlobalMusicVolumeChanged(float val) {
  SoundManager::Ins()->GlobalMusicVolumeChanged(val);
  GlobalValue::SetGlobalMusicVolume(val);
}

void GameController::GlobalSoundVolumeChanged(float val) {
  SoundManager::Ins()->GlobalSoundVolumeChanged(val);
  GlobalValue::SetGlobalSoundVolume(val);
}

// Free roam in career mode only: no mission triggered, no result pending and none of the listed
// panels open. OnFrame uses it to show the exit button and OncarExit asks again, because the key
// reaches that method without the button.
bool GameController::CanLeaveCar() const {
  auto shown = [](const Handle<GameObject>& o) { return o && o->activeInHierarchy(); };
  return ModeHandler::mode == Mode::Career && trigMission < 0 && !levelup && !levelFail && vPlayer &&
         currentPlayer && !shown(PauseCanvas) && !shown(canvasFuel) && !shown(LevelUpCanvas) &&
         !shown(LevelFailCanvas) && !shown(missionPanel);
}

void GameController::OncarExit() {
  // Out of an offer or a mission the player would leave it running with nobody at the wheel.
  if (*onFoot_ || !CanLeaveCar()) return;
  GameObject* figure = vPlayer.Get();
  CarController* car = currentPlayer ? currentPlayer->GetComponent<CarController>() : nullptr;
  // Without a PlayerPos on the car the figure is not moved, but the switch to walking still goes
  // ahead.
  if (figure && car && car->PlayerPos) {
    const glm::quat heading = car->PlayerPos->Rotation();
    // Upright, whatever the car's attitude: a figure stands on its feet.
    const glm::vec3 f = heading * glm::vec3(0, 0, 1);
    // Only the yaw of the marker is kept, measured from +z: a marker facing +x gives 90 degrees.
    // Pitch and roll are set to zero.
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    figure->transform().SetPositionAndRotation(car->PlayerPos->Position(), Transform::FromEuler({0, yaw, 0}));
  }
  // Set before the event fires, so a listener that asks for the driving controls is already
  // refused by Controlls.
  onFoot_ = true;
  HoldWalker(false);
  // The traffic stops for the one who walks, and for the car left in the street.
  if (TrafficSystem* traffic = trafficComponent.Get(); traffic && figure) {
    traffic->SetPlayer(&figure->transform());
    traffic->alsoStopFor = currentPlayer ? &currentPlayer->transform() : nullptr;
  }
  OnCarExitEvent.Invoke();
}

void GameController::OnCarEnter() {
  // Cleared before the event, since Controlls(true) is refused while on foot. The car is not
  // unfrozen here; that is left to what the event calls.
  onFoot_ = false;
  if (TrafficSystem* traffic = trafficComponent.Get(); traffic && currentPlayer) {
    traffic->SetPlayer(&currentPlayer->transform());
    traffic->alsoStopFor = nullptr;
  }
  OnCarEnterEvent.Invoke();
}

void GameController::ReadCarDoorKeys() {
  // F, or the gamepad's Y: out of the car in free roam, back in by its door.
  const bool y = Input::GetGamepadButton("y");
  const bool pressed = Input::GetKeyDown("f") || (y && !*doorButtonWasDown_);
  // Stored before the early return, so a button held through a pause does not count as a fresh
  // press afterwards.
  doorButtonWasDown_ = y;
  if (!pressed || (PauseCanvas && PauseCanvas->activeInHierarchy())) return;
  // No distance is measured here: on foot, the enter button being visible is what allows getting
  // back in.
  if (!*onFoot_) {
    OncarExit();
  } else if (OncarEnterBtn && OncarEnterBtn->activeInHierarchy()) {
    OnCarEnter();
  }
}

void GameController::showPickScore(int score) {
  SetActive(PickScorePanel, true);
  SetActive(pick_txt, true);
  Log::Info("score show");
  SetText(pick_txt, std::to_string(score));
  // The handle is a parameter, not a capture, because the lambda object is gone after this
  // statement while the coroutine keeps its own copy of its parameters across the wait.
  StartRoutine([](Handle<Image> panel) -> Routine {
    co_await Wait::Seconds(3);
    SetActive(panel, false);
  }(PickScorePanel));
}

void GameController::CrashWoodSfx() {
  // An empty list has no index to draw, so it has to be ruled out before the random pick.
  if (crashWoodSound.empty()) return;
  const std::string& name =
      crashWoodSound[static_cast<size_t>(Random::Range(0, static_cast<int>(crashWoodSound.size())))];
  // The clip itself, played at once: the crack belongs to the frame the box breaks in.
  SoundManager* sound = SoundManager::Ins();
  if (sound->audioPlayer) sound->PlaySoundFX(sound->audioPlayer->Clip(name));
}

void GameController::CheckpointSfx() { SoundManager::Ins()->PlaySoundFX("Checkpoint"); }

void GameController::PickUpCarSfx() { SoundManager::Ins()->PlaySoundFX("Collect"); }

// A one-time snapshot: the text does not follow the balance, so this is called again whenever a
// change should show.
void GameController::ShowCoins() { SetText(Coins, std::to_string(GlobalValue::TotalCoins())); }

void GameController::RequestRewardedVideo() {
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

TARVELO_ENUM(GameController::WatchVideoType, "WatchAgain", "Repair", "FuelRefill", "Other");

TARVELO_REGISTER(GameController) {
  // Run-time state such as onFoot_, the volume listener ids and the button states is kept out of
  // this list.
  TARVELO_FIELDS(missions, Cars, carList, carSpawnPos, ChaseCamera, Coins, CarDamageTxt, timer, MissionTimer,
                 interval, minMissionScore, maxMissionScore, thisMissionScore, PauseCanvas, CanvasCarDamage,
                 CanvasNotEnoughCoins, repairCoinsNotice, canvasFuel, drive_controlls, LevelUpCanvas, totalDistence_txt_up,
                 missionDistence_txt_up, missionScore_txt_up, bonusScore_txt_up, LevelFailCanvas,
                 totalDistence_txt_fail, missionDistence_txt_fail, missionScore_txt_fail, bonusScore_txt_fail,
                 missionPanel, TimerPanel, CPandDistencePanel, DrifftScorePanel, PickScorePanel,
                 CPandDistence_txt, mission_txt, timer_txt, drifftScore_txt, pick_txt, Statement_timer_txt,
                 btnAbortMission, btnRestart, levelup, levelFail, startTimer, AutoMission, selectedControls,
                 clrNormal, clrSelected, imgCtrls, sliderGlobalVol, sliderMusicVol, sliderSoundVol,
                 crashWoodSound, Damage90to40, Damage40to0, NoDamage, DamageIcon, DamageFixBtn, bhvrChanger,
                 grip, drift, ResertSamePos, vPlayer, OncarEnterBtn, OncarExitBtn, OnCarExitEvent, OnCarEnterEvent,
                 fuelConsumption, isRefilling, dirArrow, trafficComponent, stunts, driftModeCloseColliders,
                 carResetTime, GamePlayBanner, driftLevel, watchVideoType, isDriftBhvr, currentBhvr);
  TARVELO_OPERATIONS(Controlls, Pause_Resume, Home, Restart, RateGame, OpenURL, SetMobileControls,
                     SetControlGreenButton, ChangeRoadGrip, ChangeCarBehvior, GlobalVolumeChanged,
                     GlobalMusicVolumeChanged, GlobalSoundVolumeChanged, OncarExit, OnCarEnter, showPickScore,
                     CrashWoodSfx, CheckpointSfx, PickUpCarSfx, MissionAccept, MissionReject,
                     EnterIntoMission, MissionCompleteShow, LevelFail, MissionCompleteContinue,
                     ContinueOnMissionComplete, MissionAbort, WatchVideo, onRewardedVideoCompleted, RefillFuel,
                     FuelRefill, WatchVideoToRefill, RepairVehicle, WatchVideoToRepair, CarDamageRepair,
                     CarRepairByAd, CarRepairByCoins, ResetCartoStart, ResetCartoSamePos,
                     buyCarInGamewithCoins, buyCarInGamewithAd, afterBuyCar);
  // The bindable forms of the overloaded panels take only the switch.
  TARVELO_OVERLOAD(ShowTimer, bool);
  TARVELO_OVERLOAD(CPandDistenceShow, bool);
  TARVELO_OVERLOAD(ShowDriftScore, bool);
}

}  // namespace tarvelo
