// The career level run: level start, the countdown, the two endings and their result screens,
// pause, controls and the in-level car swap.
#include "game/career/GameHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/career/CareerKeys.h"
#include "game/career/LevelHandler.h"
#include "game/career/LevelManger.h"
#include "game/openworld/CarList.h"
#include "game/sound/GameMusic.h"
#include "game/sound/SoundManager.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/tween/Tweens.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {

SingleInstance<GameHandler> GameHandler::ins;
bool GameHandler::levelUpInProgress = false;
bool GameHandler::levelFailInProgress = false;

namespace {

// The flags are static, so destroying a handler does not clear them; the registered callback does.
// The constant is there only so that its initialiser registers the callback at program start.
[[maybe_unused]] const bool kFlagsReset = [] {
  RegisterStaticReset([] {
    GameHandler::levelUpInProgress = false;
    GameHandler::levelFailInProgress = false;
  });
  return true;
}();

// An empty handle is skipped, so a scene may leave optional objects unset.
void Show(const Handle<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// ---- Level start ----

const GameHandler::Levels* GameHandler::CurrentLevelEntry() const {
  // Null for an index outside the list, which callers must expect. The result points into
  // `levels`, so it must not be kept across a change of that vector.
  if (levelNo < 0 || levelNo >= static_cast<int>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(levelNo)];
}

void GameHandler::OnCreated() {
  ins = this;
  levelUpInProgress = false;
  levelFailInProgress = false;
  levelNo = GlobalValue::LevelNo() - 1;
  playerId = GlobalValue::SelectedVehicle();
  if (player.empty() && carList) {
    for (const Handle<GameObject>& car : carList->Cars) player.push_back({car});
  }
  if (!CurrentLevelEntry()) {
    // Entered without the level selection (or with progress from another build).
    Log::Warn("GameHandler: level ", levelNo + 1, " is not one of the ", levels.size(), " levels; playing level 1");
    levelNo = 0;
  }
  if (const Levels* level = CurrentLevelEntry()) currentLevel = level->levelPrefab;
  Show(currentLevel, true);
  if (AnalyticsEvents::Ins) AnalyticsEvents::Ins->LogLevelStart(levelNo);
  PlayerInit();
  OnGameStart();
}

void GameHandler::OnFirstFrame() {
  Time::SetTimeScale(1);
  levelScore = 0;
  timeStop = true;
  levelUpInProgress = false;
  levelFailInProgress = false;
  // The stored scheme drives and is the one the pause menu shows; the volume sliders take the
  // stored volumes before the handlers listen, so nothing is written here.
  ApplyControls(Prefs::GetInt(StoredKeys::kSelectedControls, StoredKeys::kSelectedControlsDefault));
  if (Slider* s = sliderGlobalVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalVolume());
  if (Slider* s = sliderMusicVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalMusicVolume());
  if (Slider* s = sliderSoundVol.Get()) s->SetValueWithoutNotify(GlobalValue::GlobalSoundVolume());
  AttachVolumeHandlers();
}

void GameHandler::AttachVolumeHandlers() {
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

void GameHandler::OnDestroyed() {
  // The sliders may outlive this handler; they must not call a handler that is gone.
  if (Slider* s = sliderGlobalVol.Get(); s && *globalVolumeListener_) s->onValueChanged.RemoveListener(globalVolumeListener_);
  if (Slider* s = sliderMusicVol.Get(); s && *musicVolumeListener_) s->onValueChanged.RemoveListener(musicVolumeListener_);
  if (Slider* s = sliderSoundVol.Get(); s && *soundVolumeListener_) s->onValueChanged.RemoveListener(soundVolumeListener_);
}

void GameHandler::GlobalVolumeChanged(float val) {
  SoundManager::Ins()->GlobalVolumeChanged(val);
  GlobalValue::SetGlobalVolume(val);
}

void GameHandler::GlobalMusicVolumeChanged(float val) {
  SoundManager::Ins()->GlobalMusicVolumeChanged(val);
  GlobalValue::SetGlobalMusicVolume(val);
}

void GameHandler::GlobalSoundVolumeChanged(float val) {
  SoundManager::Ins()->GlobalSoundVolumeChanged(val);
  GlobalValue::SetGlobalSoundVolume(val);
}

// Null when there is no level content or it has no children. PlayerInit then falls back to the
// origin, and PlaceCarAtSpawn leaves the car where it stands.
Transform* GameHandler::SpawnPoint() const {
  GameObject* content = currentLevel.Get();
  if (!content || content->transform().Children().empty()) return nullptr;
  return content->transform().Children().front();
}

void GameHandler::PlayerInit() {
  const auto count = static_cast<int>(player.size());
  GameObject* source = playerId >= 0 && playerId < count ? player[static_cast<size_t>(playerId)].player.Get() : nullptr;
  if (!source) {
    Log::Warn("GameHandler: no car ", playerId, " in this scene's car list; using car 0");
    source = count > 0 ? player[0].player.Get() : nullptr;
  }
  if (!source) return;
  const Transform* spawn = SpawnPoint();
  GameObject* car = Instantiate(*source, spawn ? spawn->Position() : glm::vec3(0),
                                spawn ? spawn->Rotation() : glm::quat(1, 0, 0, 0));
  if (!car) return;
  currentPlayerCar = car;
  // A level that opens with a cut-scene keeps its car out of sight (and off the keys) until
  // the cut-scene ends.
  const Levels* level = CurrentLevelEntry();
  car->SetActive(!(level && level->TimeLine));
  TrackCar(*car);
}

void GameHandler::TrackCar(GameObject& car) {
  if (TrafficSystem* traffic = TrafficComponent.Get()) traffic->SetPlayer(&car.transform());
}

// The flag is cleared before the event fires, so listeners already see the level running.
void GameHandler::OnGameStart() {
  timeStop = false;
  eventGameStart.Invoke();
}

// The public, registered way to reach the private OnGameStart.
void GameHandler::StartLevel() { OnGameStart(); }

void GameHandler::RunTimer() { timerIsRunning = true; }

void GameHandler::SetTimeRemaining(float seconds) { timeRemaining = seconds; }

// The label and panel appear even when no level entry exists; only the animated text needs both a
// label and an entry.
void GameHandler::Start_Instructions() {
  if (!CanShowInstruction) return;
  Text* label = Instruction.Get();
  if (label) label->gameObject().SetActive(true);
  Show(InstructionPanel, true);
  const Levels* level = CurrentLevelEntry();
  if (!label || !level) return;
  // The callbacks capture a handle, not the raw pointer, so they can test whether the label still
  // exists each time the tween calls them.
  Handle<Text> text = label;
  Tweens::Text([text] { return text ? text->text : std::string(); },
               [text](const std::string& v) {
                 if (text) text->SetText(v);
               },
               level->LevelInstruction, 3.25f, true, Scramble::None)
      ->SetLink(&label->gameObject());
}

void GameHandler::LevelStartEvent() {
  eventVehicleStart.Invoke();
  // A level with a cut-scene is left out because AfterTimeLine fires its EventLevelStart; firing
  // it here too would start the level twice.
  if (const Levels* level = CurrentLevelEntry(); level && !level->TimeLine) level->EventLevelStart.Invoke();
}

void GameHandler::PlaceCarAtSpawn(GameObject& car) {
  // The car is moved before it is shown, so it does not appear at its old place first.
  if (const Transform* spawn = SpawnPoint()) Physics::Teleport(car, *spawn);
  car.SetActive(true);
}

void GameHandler::AfterTimeLine() {
  Show(currentLevel, true);
  if (AnalyticsEvents::Ins) AnalyticsEvents::Ins->LogLevelStart(levelNo);
  // The car made at creation waited hidden; a second one would take the keys beside it.
  if (GameObject* car = currentPlayerCar.Get()) {
    PlaceCarAtSpawn(*car);
    TrackCar(*car);
  } else {
    PlayerInit();
    if (GameObject* spawned = currentPlayerCar.Get()) spawned->SetActive(true);
  }
  OnGameStart();
  if (const Levels* level = CurrentLevelEntry()) level->EventLevelStart.Invoke();
  Show(TimeLineParent, false);
  if (GameMusic* music = GamePlayBGSound.Get()) {
    SoundManager::Ins()->PlayMusic(music->music, music->volume, music->loop, music->persist);
  }
}

// ---- The countdown ----

void GameHandler::OnFrame() {
  if (offerOpen) {
    // The offer counts real time: the world holds beneath it.
    offerLeft = offerLeft - Time::UnscaledDeltaTime();
    const float left = std::max(0.0f, static_cast<float>(offerLeft));
    if (Text* label = keepPlayingTimeText.Get()) label->SetText(std::to_string(static_cast<int>(std::ceil(left))));
    if (offerLeft <= 0) {
      Log::Info("GameHandler: the keep-playing offer ran out");
      CloseOffer();
      eventKeepPlayingDeclined.Invoke();
      LevelFail(1);
    }
    return;
  }
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    timeRemaining -= Time::DeltaTime();
    DisplayTime(timeRemaining);
  } else {
    Log::Info("Time has run out!");
    timeRemaining = 0;
    timerIsRunning = false;
    if (offersMade < keepPlayingOffers && !eventKeepPlaying.Bindings().empty() && !levelUpInProgress) {
      OfferKeepPlaying();
    } else {
      LevelFail(1);
    }
  }
}

void GameHandler::OfferKeepPlaying() {
  offersMade = offersMade + 1;
  offerOpen = true;
  offerLeft = keepPlayingOfferSeconds;
  // A near stop, as a pause: the cars, the traffic and the level's clocks hold.
  Time::SetTimeScale(0.001f);
  timeStop = true;
  if (Text* label = keepPlayingTimeText.Get()) label->SetText(std::to_string(static_cast<int>(std::ceil(offerLeft))));
  eventKeepPlaying.Invoke();
}

void GameHandler::CloseOffer() {
  if (!offerOpen) return;
  offerOpen = false;
  Time::SetTimeScale(1);
}

std::string GameHandler::FormatTime(float t) {
  // Adding 1 before rounding down shows a started second as a full one: 89.2 becomes 90.2 and
  // prints 01:30. A whole value moves up as well, so 60 prints 01:01.
  t += 1;
  const auto minutes = static_cast<int>(std::floor(t / 60));
  const auto seconds = static_cast<int>(std::floor(std::fmod(t, 60.0f)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

void GameHandler::DisplayTime(float t) {
  if (Text* label = timeText.Get()) label->SetText(FormatTime(t));
}

// ---- Endings ----

void GameHandler::LevelUP(float time) {
  // The first ending of a level wins: a win after time ran out, or time running out after a
  // win, opens no second screen and credits nothing more.
  if (levelUpInProgress || levelFailInProgress) return;
  if (offerOpen) {
    CloseOffer();
    eventKeepPlayingDeclined.Invoke();
  }
  levelUpInProgress = true;
  timerIsRunning = false;
  // The win is the player's at once: leaving by HOME, a quit or a crash keeps it. NEXT records
  // the same entries again.
  if (LevelManger* progress = LevelManger::ins.Get()) progress->LevelWon(3);
  StartRoutine(LevelEnd(time, "LevelUp"));
  StartRoutine(ILevelUp(time));
}

void GameHandler::LevelFail(float time) {
  // The same guard as in LevelUP, so whichever ending is called first shuts out the other.
  if (levelUpInProgress || levelFailInProgress) return;
  levelFailInProgress = true;
  timerIsRunning = false;
  StartRoutine(LevelEnd(time, "LevelFail"));
  StartRoutine(ILevelFailed(time));
}

Routine GameHandler::LevelEnd(float time, std::string sfx) {
  timeStop = true;
  co_await Wait::Seconds(time);
  // The result screen opens now: the keys drive nothing under it, the car rolls to a stop.
  if (GameObject* car = currentPlayerCar.Get()) {
    if (auto* vehicle = car->GetComponent<VehicleController>()) vehicle->SetCanControl(false);
  }
  if (GameObject* music = FindObject("Music")) {
    if (auto* source = music->GetComponent<GameMusic>()) SoundManager::Ins()->StopMusic(source->music);
  }
  SoundManager::Ins()->PlaySoundFX(sfx);
}

Routine GameHandler::ILevelUp(float time) {
  co_await Wait::Seconds(time);
  // Runs before the event, so a screen opened by eventSuccess finds levelScore set and the coins
  // credited.
  CalculateStats();
  if (AnalyticsEvents::Ins) AnalyticsEvents::Ins->LogLevelComplete(levelNo);
  eventSuccess.Invoke();
}

Routine GameHandler::ILevelFailed(float time) {
  ++countLevelFail;
  co_await Wait::Seconds(time);
  CalculateStats();
  if (AnalyticsEvents::Ins) AnalyticsEvents::Ins->LogLevelFail(std::to_string(levelNo));
  eventFail.Invoke();
}

void GameHandler::CalculateStats() {
  static constexpr int kFailRewards[] = {30, 50, 70, 100};
  // A win pays a fixed 500, a failure a random entry of the table. The bounds passed to Range must
  // follow the table's length if entries are added or removed.
  levelScore = levelUpInProgress ? 500 : kFailRewards[Random::Range(0, 4)];
  if (Text* label = txtLevelFailTotalCoins.Get()) {
    Handle<Text> text = label;
    Tweens::Text([text] { return text ? text->text : std::string(); },
                 [text](const std::string& v) {
                   if (text) text->SetText(v);
                 },
                 std::to_string(levelScore), 3, true, Scramble::Numerals)
        ->SetLink(&label->gameObject());
  }
  // The full amount is credited at once; the tween above only animates the label. levelScore keeps
  // the amount for onCoins2X.
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + levelScore);
}

// ---- Result screens ----

void GameHandler::ButtonSound() { SoundManager::Ins()->PlaySoundFX("ButtonSound"); }

void GameHandler::NextLevel() {
  ButtonSound();
  LevelManger* progress = LevelManger::ins.Get();
  if (progress) progress->LevelCompleted(3);
  Prefs::Batch next;  // the levels done and the level to play next are saved as one
  Prefs::SetInt(CareerKeys::kComplete, Prefs::GetInt(CareerKeys::kComplete, 0) + 1);
  if (progress) progress->LevelCompleteWithoutSceneChange(3);
  levelNo += 2;  // now the one-based number of the next level
  GlobalValue::SetLevelNo(levelNo);
  Log::Info("Level Number = ", levelNo, " Level Length = ", levels.size());
  // The last request of the frame decides the next scene; it supersedes the reload above.
  if (static_cast<int>(levels.size()) < levelNo) {
    SceneManager::LoadScene("3_LevelSelection");
  } else if (Scene* scene = SceneManager::ActiveScene()) {
    SceneManager::LoadScene(scene->buildIndex);
  }
}

void GameHandler::Restart() {
  ButtonSound();
  // The stored level number is not touched, so the reloaded scene plays the same level.
  if (Scene* scene = SceneManager::ActiveScene()) SceneManager::LoadScene(scene->buildIndex);
}

void GameHandler::Home() {
  ButtonSound();
  SceneManager::LoadScene(0);
}

void GameHandler::Rate() {
  ButtonSound();
  Application::OpenURL("market://details?id=" + Application::Identifier());
}

void GameHandler::WatchVideo() {
  ButtonSound();
  rewardedAdType = WatchVideoType::DoubleReward;
  // The reward comes first and never depends on the video; without the ad facade there is none.
  if (!AdsManager::Instance) return;
  onCoins2X();
  AdsManager::Instance->ShowRewardedVideoAd({});
}

void GameHandler::onCoins2X() {
  Log::Info("onCoins2X");
  // CalculateStats has already paid levelScore once, so a win of 500 comes to 1000 in all.
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + levelScore);
  // The button just pressed goes, so the doubling is offered once.
  if (GameObject* pressed = UiEvents::LastPressed()) pressed->SetActive(false);
}

void GameHandler::DoubleReward() {
  levelScore += 1000;
  GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + levelScore);
  Log::Info(levelScore);
}

// Only records the choice; RewardedVideoAdCompleted does nothing further for it.
void GameHandler::ConfirmKeepPlaying() {
  ButtonSound();
  rewardedAdType = WatchVideoType::KeepPlaying;
}

void GameHandler::KeepPlaying() {
  if (!offerOpen) return;  // given once, and only while the offer waits
  CloseOffer();
  timeStop = false;
  timeRemaining = keepPlayingSeconds;
  timerIsRunning = true;
  DisplayTime(timeRemaining);
  Log::Info("GameHandler: keep playing, ", keepPlayingSeconds, " s more");
  eventKeepPlayingTaken.Invoke();
}

void GameHandler::CancelKeepPlaying() {
  ButtonSound();
  if (offerOpen) {
    CloseOffer();
    eventKeepPlayingDeclined.Invoke();
  }
  LevelFail(2);
}

void GameHandler::RewardedVideoAdCompleted() {
  // Acts on the type stored last, which is KeepPlaying until another is set.
  switch (rewardedAdType) {
    case WatchVideoType::DoubleReward:
      onCoins2X();
      break;
    case WatchVideoType::SkipLevel:
      onLevelSkip();
      break;
    case WatchVideoType::KeepPlaying:
      break;
  }
}

void GameHandler::WatchRewardedAd(WatchVideoType) {}

void GameHandler::onLevelSkip() {
  Log::Info("onLevelSkip");
  SceneManager::LoadScene("LevelSelection");
}

// ---- Driving ----

void GameHandler::Pause() {
  ButtonSound();
  // A near stop rather than 0, as the career always paused.
  Time::SetTimeScale(0.001f);
  timeStop = true;
  eventPause.Invoke();
}

void GameHandler::Resume() {
  ButtonSound();
  // Under an open offer the world stays held.
  Time::SetTimeScale(offerOpen ? 0.001f : 1);
  timeStop = false;
  eventResume.Invoke();
}

void GameHandler::SetMobileControls(int i) {
  ApplyControls(i);
  Prefs::SetInt(StoredKeys::kSelectedControls, i);
}

void GameHandler::ApplyControls(int i) {
  // The game numbers the schemes buttons 0, wheel 1, tilt 2; the kit has its own numbers.
  static constexpr ControlScheme kSchemes[] = {ControlScheme::Buttons, ControlScheme::SteeringWheel, ControlScheme::Tilt};
  if (i >= 0 && i <= 2) VehicleSettings::SetControlScheme(kSchemes[i]);
  selectedControls = i;
  HighlightControls(i);
}

void GameHandler::HighlightControls(int i) {
  for (auto& image : imgCtrls) {
    if (image) image->color = clrNormal;
  }
  if (i >= 0 && i < static_cast<int>(imgCtrls.size()) && imgCtrls[static_cast<size_t>(i)]) {
    imgCtrls[static_cast<size_t>(i)]->color = clrSelected;
  }
}

// Presets 3 and 4 are grip and drift; the flag starts false, so the first call switches to drift.
void GameHandler::ChangeRoadGrip() { ChangeCarBehvior(isDriftBhvr ? 3 : 4); }

void GameHandler::ChangeCarBehvior(int b) {
  currentBhvr = b;
  // Any preset other than 4 counts as grip, for the objects shown and for the next toggle.
  isDriftBhvr = b == 4;
  Show(grip, !isDriftBhvr);
  Show(drift, isDriftBhvr);
  VehicleSettings::SetHandlingPreset(b);
}

void GameHandler::FollowCar(GameObject& car) {
  if (::tarvelo::ChaseCamera* camera = ChaseCamera.Get()) camera->SetTarget(&car);
  // The traffic watches and makes way for the car the player drives, as after a dealer sale.
  TrackCar(car);
}

void GameHandler::ResetCar() {
  GameObject* car = currentPlayerCar.Get();
  auto* kit = car ? car->GetComponent<VehicleController>() : nullptr;
  if (!kit || kit->speed >= 20 || Time::RealTimeSinceStart() - lastReset < 2) return;
  lastReset = Time::RealTimeSinceStart();
  kit->ManualReset();
}

void GameHandler::afterBuyCar() {
  LevelHandler* handler = LevelHandler::ins.Get();
  // Without a level handler there is no swap, and OnCarBuyEvent does not fire.
  if (!handler) return;
  GameObject* carOn = handler->CarToBeOn.Get();
  if (carOn) {
    // Detached before CarToBeOff is hidden, so a car parked under that object is no longer part of
    // it.
    carOn->transform().SetParent(nullptr, true);
    carOn->SetActive(true);
  }
  Show(handler->CarToBeOff, false);
  handler->AfterCarOffEvent.Invoke();
  if (carOn) FollowCar(*carOn);
  // On a repeated swap the current car already is carOn; without the comparison it would be hidden
  // right after being shown.
  if (GameObject* old = currentPlayerCar.Get(); old && old != carOn) old->SetActive(false);
  // A later swap hides the car driven now.
  if (carOn) currentPlayerCar = carOn;
  OnCarBuyEvent.Invoke();
}

void GameHandler::buyCarInGamewithCoins() { afterBuyCar(); }

void GameHandler::buyCarInGamewithAd() {
  // The swap is finished before the ad is requested, so it does not depend on the ad facade.
  afterBuyCar();
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedVideoAd({});
}

void GameHandler::PrefAdd() { Prefs::SetInt(CareerKeys::kValue1, 1); }

void GameHandler::LevelSelection() {
  // The counter lives in the preferences, so it continues across scene loads; the first call
  // stores 1.
  LevelIndex = Prefs::GetInt(CareerKeys::kLevelIndex, 0) + 1;
  Prefs::SetInt(CareerKeys::kLevelIndex, LevelIndex);
  Log::Info("Level Index = ", LevelIndex);
}

// Two types are named Levels (this record and the level button); the records go by their
// owner's name in files and messages.
TARVELO_REGISTER_AS(GameHandler::Levels, "GameHandler.Levels") {
  TARVELO_FIELDS(levelPrefab, LevelInstruction, cameraPosition, hasStartEvent, hasTriggerEvent, EventCustomTrigger,
                 hasTimeLineEvent, EventTimeLine, TimeLineLevelEnd, EventLevelStart, TimeLine);
}

TARVELO_REGISTER_AS(GameHandler::Player, "GameHandler.Player") { TARVELO_FIELDS(player); }

// The names stand in the order of the values 0, 1 and 2, so a new value needs its name at the
// matching position.
TARVELO_ENUM(GameHandler::WatchVideoType, "KeepPlaying", "SkipLevel", "DoubleReward");

TARVELO_REGISTER(GameHandler) {
  TARVELO_FIELDS(lvl_no, playerNo, CanShowInstruction, Instruction, InstructionPanel, levels, player, carList,
                 TrafficComponent, MainControls, canvasHUD, RewardPnl, GamePlayBGSound, eventGameStart,
                 eventVehicleStart, eventPause, eventResume, eventFail, eventSuccess, txtLevelCompleteTotalCoins,
                 txtLevelFailTotalCoins, TimeLineParent, T_Player, RewardGunObjects, timerIsRunning, timeRemaining,
                 timeText, selectedControls, imgCtrls, clrNormal, clrSelected, Coins, OnCarBuyEvent, grip, drift,
                 ChaseCamera, keepPlayingSeconds, keepPlayingOfferSeconds, keepPlayingOffers, eventKeepPlaying,
                 eventKeepPlayingTaken, eventKeepPlayingDeclined, keepPlayingTimeText, sliderGlobalVol,
                 sliderMusicVol, sliderSoundVol);
  TARVELO_OPERATIONS(Start_Instructions, StartLevel, LevelStartEvent, AfterTimeLine, RunTimer, SetTimeRemaining, Pause,
                     Resume, Home, Restart, Rate, NextLevel, WatchVideo, DoubleReward, ConfirmKeepPlaying,
                     KeepPlaying, CancelKeepPlaying, RewardedVideoAdCompleted, WatchRewardedAd, onLevelSkip, onCoins2X,
                     SetMobileControls, ChangeRoadGrip, ChangeCarBehvior, afterBuyCar, buyCarInGamewithCoins,
                     buyCarInGamewithAd, PrefAdd, LevelSelection, ResetCar, GlobalVolumeChanged,
                     GlobalMusicVolumeChanged, GlobalSoundVolumeChanged, LevelUP, LevelFail);
}

}  // namespace tarvelo
