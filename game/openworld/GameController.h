#pragma once
// The controller of the open-world scene: spawns the player's car, prepares the chosen game
// mode, runs the mission clock and the automatic mission start, owns the pause menu, the
// control chooser, the handling presets and the volume sliders, plays the two result
// count-ups, offers and runs the missions, and serves the car (fuel, repairs, resets, dealers).
//
// The operations are split by theme over three files: GameController.cpp (scene, frame loop,
// menus and settings, result screens), GameControllerMissions.cpp (offer, clock, success,
// failure, continuing) and GameControllerServices.cpp (fuel, repairs, resets, dealers).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"
#include "game/openworld/Missions.h"

namespace tarvelo {

class Button;
struct CarList;
class DirectionArrow;
class Image;
class Slider;
class Text;
class TrafficSystem;
class VehicleController;

class GameController : public Component {
  TARVELO_COMPONENT(GameController)
 public:
  enum class WatchVideoType { WatchAgain = 0, Repair = 1, FuelRefill = 2, Other = 3 };

  static SingleInstance<GameController> ins;

  std::vector<Missions> missions;
  std::vector<Handle<GameObject>> Cars;  // car templates, by car index
  // The shared car list of the game's content; fills Cars when the scene lists none itself.
  const CarList* carList = nullptr;
  Handle<GameObject> currentPlayer;
  Handle<Transform> carSpawnPos;
  Handle<GameObject> ChaseCamera;
  Handle<Text> Coins;
  Handle<Text> CarDamageTxt;
  float timer = 7;
  Handle<Text> MissionTimer;
  float interval = 0;
  int minMissionScore = 100;
  int maxMissionScore = 150;
  int thisMissionScore = 0;
  Handle<GameObject> PauseCanvas;
  Handle<GameObject> CanvasCarDamage;
  Handle<GameObject> CanvasNotEnoughCoins;
  // Shown when a repair for coins is asked for without more than 500 of the "Coins" balance.
  Handle<GameObject> repairCoinsNotice;
  Handle<GameObject> canvasFuel;
  Handle<GameObject> drive_controlls;
  Handle<GameObject> LevelUpCanvas;
  Handle<Text> totalDistence_txt_up;
  Handle<Text> missionDistence_txt_up;
  Handle<Text> missionScore_txt_up;
  Handle<Text> bonusScore_txt_up;
  Handle<GameObject> LevelFailCanvas;
  Handle<Text> totalDistence_txt_fail;
  Handle<Text> missionDistence_txt_fail;
  Handle<Text> missionScore_txt_fail;
  Handle<Text> bonusScore_txt_fail;
  Handle<GameObject> missionPanel;
  Handle<GameObject> TimerPanel;
  Handle<GameObject> CPandDistencePanel;
  Handle<Image> DrifftScorePanel;
  Handle<Image> PickScorePanel;
  Handle<Text> CPandDistence_txt;
  Handle<Text> mission_txt;
  Handle<Text> timer_txt;
  Handle<Text> drifftScore_txt;
  Handle<Text> pick_txt;
  Handle<Text> Statement_timer_txt;
  Handle<GameObject> btnAbortMission;
  Handle<GameObject> btnRestart;
  Handle<VehicleController> carController;
  bool levelup = false;
  bool levelFail = false;
  bool startTimer = false;
  bool AutoMission = false;
  int selectedControls = 0;
  Color clrNormal{1, 1, 1, 1};
  Color clrSelected{0, 1, 0, 1};
  std::vector<Handle<Image>> imgCtrls;
  Handle<Slider> sliderGlobalVol;
  Handle<Slider> sliderMusicVol;
  Handle<Slider> sliderSoundVol;
  std::vector<std::string> crashWoodSound;  // sound names
  std::string Damage90to40;                 // picture names
  std::string Damage40to0;
  std::string NoDamage;
  Handle<Image> DamageIcon;
  Handle<Button> DamageFixBtn;
  Handle<GameObject> bhvrChanger;
  Handle<GameObject> grip;
  Handle<GameObject> drift;
  Handle<GameObject> ResertSamePos;
  Handle<GameObject> vPlayer;
  Handle<GameObject> OncarEnterBtn;
  // The get-out button of the driving HUD: shown while the player drives in free roam.
  Handle<GameObject> OncarExitBtn;
  SceneEvent<> OnCarExitEvent;
  SceneEvent<> OnCarEnterEvent;
  bool fuelConsumption = false;
  bool isRefilling = false;
  int trigMission = -1;  // the offered or running mission: its index in `missions`, -1 for none
  Handle<DirectionArrow> dirArrow;
  Handle<TrafficSystem> trafficComponent;
  Handle<GameObject> stunts;
  Handle<GameObject> driftModeCloseColliders;
  float carResetTime = 0;
  Handle<GameObject> GamePlayBanner;
  int driftLevel = 0;
  WatchVideoType watchVideoType = WatchVideoType::WatchAgain;
  bool isDriftBhvr = false;
  int currentBhvr = 3;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // Scene, menus and settings.
  void Controlls(bool status);
  void Pause_Resume(bool IsPaused);
  void Home();
  void Restart();
  void RateGame();
  void OpenURL(const std::string& URL);
  void SetMobileControls(int i);
  void SetControlGreenButton(int t);
  void ChangeRoadGrip();
  void ChangeCarBehvior(int bhvrIndex);
  void GlobalVolumeChanged(float val);
  void GlobalMusicVolumeChanged(float val);
  void GlobalSoundVolumeChanged(float val);
  void OncarExit();
  void OnCarEnter();
  void showPickScore(int score);
  void CrashWoodSfx();
  void CheckpointSfx();
  void PickUpCarSfx();
  // Formats a clock and, as its side effect, runs the mission clock down by one frame.
  std::string convertToHHMMSS(float seconds);
  Routine InActiveMissionPrefab(bool status, float time);
  Routine LevelUpCor(float time, bool status);
  Routine LavelFaildCor(bool level);

  // Missions.
  void SetCurrentMission(MissionType type, int index);
  void ShowMissionStatement(const std::string& statment, bool status);
  void MissionAccept();
  void MissionReject();
  void EnterIntoMission();
  void ShowTimer(int givenTime, bool state);
  void ShowTimer(bool state);
  void CPandDistenceShow(int required, int scored, bool isChekPoint);
  void CPandDistenceShow(bool status);
  void ShowDriftScore(int score, bool status);
  void ShowDriftScore(bool status);
  void MissionCompleteShow(bool status);
  void LevelFail(bool level);
  void MissionCompleteContinue();
  void ContinueOnMissionComplete();
  void MissionAbort();
  void WatchVideo(bool watchAgain);
  void onRewardedVideoCompleted();

  // Car services.
  void RefillFuel();
  void FuelRefill();
  void WatchVideoToRefill();
  void RepairVehicle();
  void WatchVideoToRepair();
  void CarDamageRepair();
  void CarRepairByAd();
  void CarRepairByCoins();
  void ResetCartoStart();
  void ResetCartoSamePos();
  void buyCarInGamewithCoins();
  void buyCarInGamewithAd();
  void afterBuyCar();

  // Whether the player walks (between getting out and getting in).
  bool OnFoot() const { return onFoot_; }
  // Getting out is for free roam: no offer or mission on, no menu or result screen up.
  bool CanLeaveCar() const;

  // The offered or running mission (`trigMission`), null when there is none.
  Missions* TrigMission();
  // Escape or a gamepad's start: opens the pause menu, or closes it when it is open. Nothing
  // opens over the fuel menu or a result screen, which hold the controls themselves.
  void TogglePause();

 private:
  void ReadCarDoorKeys();
  // Stops or frees the walking figure (pausing on foot).
  void HoldWalker(bool held);
  void DriftModeMissionStart();
  void DriftModeContinue();
  void ParkingModeContinue();
  void CareerModeContinue();
  // Spawns Cars[SelectedVehicle] at the spawn point and points the arrow (and, at start and
  // after a sale, the other references) at it.
  void SpawnPlayerCar();
  void AttachVolumeHandlers();
  void ShowCoins();
  // Asks the ad facade for a rewarded video after a reward was already given.
  static void RequestRewardedVideo();

  // Puts the player's car at a place of the scene, with its body, at rest.
  void PlaceCar(const Transform& place);
  void ReadPauseKeys();

  // The handlers this controller added to the volume sliders; a copy has added none.
  Fresh<int> globalVolumeListener_;
  Fresh<int> musicVolumeListener_;
  Fresh<int> soundVolumeListener_;
  Fresh<bool> startButtonWasDown_;  // the gamepad's start, last frame
  Fresh<bool> doorButtonWasDown_;   // the gamepad's Y, last frame
  Fresh<bool> onFoot_;
};

}  // namespace tarvelo
