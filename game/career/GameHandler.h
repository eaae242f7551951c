#pragma once
// Runs one career level in the career scene: shows the chosen level's content, spawns the
// selected car at its spawn point, runs the optional countdown, pause and resume, the control
// and grip/drift choices and the in-level car swap, and ends the level with success (the end
// trigger) or failure (the countdown, or giving up). Each ending plays its sound, credits its
// coins, logs its event and fires the scene event that opens its result screen; the first
// ending of a level wins and stops the countdown.
//
// Every level's content lives in the one career scene (`levels`); the next level is played by
// loading the scene again.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"

namespace tarvelo {

class ChaseCamera;
struct CarList;
class GameMusic;
class Image;
class Slider;
class Text;
class TrafficSystem;

class GameHandler : public Component {
  TARVELO_COMPONENT(GameHandler)
 public:
  enum class WatchVideoType { KeepPlaying = 0, SkipLevel = 1, DoubleReward = 2 };

  // One career level as the scene sets it up.
  struct Levels {
    Handle<GameObject> levelPrefab;  // hidden until played; its first child is the spawn point
    std::string LevelInstruction;
    float cameraPosition = 0;
    bool hasStartEvent = false;
    bool hasTriggerEvent = false;
    SceneEvent<> EventCustomTrigger;
    bool hasTimeLineEvent = false;
    SceneEvent<> EventTimeLine;
    Handle<GameObject> TimeLineLevelEnd;
    SceneEvent<> EventLevelStart;
    // An intro cut-scene: when set, AfterTimeLine() starts the level instead of LevelStartEvent().
    Handle<GameObject> TimeLine;
  };

  // The car template for one vehicle index.
  struct Player {
    Handle<GameObject> player;
  };

  static SingleInstance<GameHandler> ins;
  // Survive scene loads; both clear when a level is created and at its first frame.
  static bool levelUpInProgress;
  static bool levelFailInProgress;

  int lvl_no = 1;
  int playerNo = 0;
  bool CanShowInstruction = false;
  Handle<Text> Instruction;
  Handle<GameObject> InstructionPanel;
  std::vector<Levels> levels = std::vector<Levels>(2);
  int levelNo = 0;   // zero-based index of the level played
  int playerId = 0;  // the selected vehicle
  int levelScore = 0;
  int countLevelFail = 0;
  std::vector<Player> player;
  // The game's shared car list; fills `player` when the scene lists no cars itself.
  const CarList* carList = nullptr;
  Handle<TrafficSystem> TrafficComponent;
  Handle<GameObject> currentPlayerCar;
  Handle<GameObject> MainControls;
  Handle<GameObject> canvasHUD;
  Handle<GameObject> RewardPnl;
  Handle<GameMusic> GamePlayBGSound;  // played after the intro cut-scene
  SceneEvent<> eventGameStart;
  SceneEvent<> eventVehicleStart;
  SceneEvent<> eventPause;
  SceneEvent<> eventResume;
  SceneEvent<> eventFail;
  SceneEvent<> eventSuccess;
  Handle<Text> txtLevelCompleteTotalCoins;
  Handle<Text> txtLevelFailTotalCoins;  // shows the reward of either ending
  Handle<GameObject> TimeLineParent;
  std::vector<Handle<GameObject>> T_Player;
  std::vector<Handle<GameObject>> RewardGunObjects;
  bool timerIsRunning = false;
  float timeRemaining = 180;
  Handle<Text> timeText;
  int selectedControls = 0;
  std::vector<Handle<Image>> imgCtrls;
  Color clrNormal{1, 1, 1, 1};
  Color clrSelected{0, 1, 0, 1};
  Handle<Text> Coins;
  SceneEvent<> OnCarBuyEvent;
  Handle<GameObject> grip;
  Handle<GameObject> drift;
  Handle<::tarvelo::ChaseCamera> ChaseCamera;
  // The keep-playing offer when the countdown runs out: the world holds while it waits
  // `keepPlayingOfferSeconds` of real time for the player; taking it adds `keepPlayingSeconds`
  // to the clock, once a level. A scene that binds nothing to eventKeepPlaying has no offer:
  // time running out fails the level at once.
  float keepPlayingSeconds = 30;
  float keepPlayingOfferSeconds = 5;
  int keepPlayingOffers = 1;
  SceneEvent<> eventKeepPlaying;          // the offer opens
  SceneEvent<> eventKeepPlayingTaken;     // the player took it: the level goes on
  SceneEvent<> eventKeepPlayingDeclined;  // declined or let run out: the level fails
  Handle<Text> keepPlayingTimeText;       // the offer's own countdown, whole seconds
  // The pause menu's volume sliders: they show the stored volumes and set them.
  Handle<Slider> sliderGlobalVol;
  Handle<Slider> sliderMusicVol;
  Handle<Slider> sliderSoundVol;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // Endings.
  void LevelUP(float time);
  void LevelFail(float time);

  // Level start.
  void StartLevel();
  void RunTimer();
  // The countdown's length, for a level's start event to set its own.
  void SetTimeRemaining(float seconds);
  void Start_Instructions();
  void LevelStartEvent();
  void AfterTimeLine();

  // Result screens.
  void NextLevel();
  void Restart();
  void Home();
  void Rate();
  void WatchVideo();
  void onCoins2X();
  void DoubleReward();
  void ConfirmKeepPlaying();
  // The reward of keeping playing: the clock gains its seconds and the level goes on. Until
  // rewarded videos exist the offer's button gives it right after ConfirmKeepPlaying.
  void KeepPlaying();
  void CancelKeepPlaying();
  bool KeepPlayingOffered() const { return offerOpen; }
  void RewardedVideoAdCompleted();
  void WatchRewardedAd(WatchVideoType watchVideoType);
  void onLevelSkip();

  // Driving.
  void Pause();
  void Resume();
  void SetMobileControls(int i);
  void ChangeRoadGrip();
  void GlobalVolumeChanged(float val);
  void GlobalMusicVolumeChanged(float val);
  void GlobalSoundVolumeChanged(float val);
  void ChangeCarBehvior(int b);
  void afterBuyCar();
  void buyCarInGamewithCoins();
  void buyCarInGamewithAd();
  void PrefAdd();
  void LevelSelection();
  // The RESET button: the car stood on its wheels where it is, as in the city: below 20 km/h
  // and two seconds after the last reset.
  void ResetCar();

  // "mm:ss" of the time left, rounded up to the next whole second.
  static std::string FormatTime(float t);
  void DisplayTime(float t);
  bool TimeStopped() const { return timeStop; }
  WatchVideoType RewardedAdType() const { return rewardedAdType; }
  bool IsDriftBehaviour() const { return isDriftBhvr; }
  // The level played; null when the scene lists no levels.
  const Levels* CurrentLevelEntry() const;

 private:
  void OnGameStart();
  void PlayerInit();
  // Puts the car at the spawn point of the level played and shows it.
  void PlaceCarAtSpawn(GameObject& car);
  Transform* SpawnPoint() const;
  void FollowCar(GameObject& car);
  // The traffic's player car.
  void TrackCar(GameObject& car);
  void CalculateStats();
  void HighlightControls(int i);
  // The scheme on the driving controls and highlighted in the pause menu, without storing it.
  void ApplyControls(int i);
  void AttachVolumeHandlers();
  void OfferKeepPlaying();
  void CloseOffer();
  Routine LevelEnd(float time, std::string sfx);
  Routine ILevelUp(float time);
  Routine ILevelFailed(float time);
  static void ButtonSound();

  // The state of a level under way, which a copy does not carry.
  Fresh<bool> timeStop{true};
  Fresh<int> LevelIndex{0};
  Handle<GameObject> currentLevel;  // set again at creation
  Fresh<WatchVideoType> rewardedAdType{WatchVideoType::KeepPlaying};
  Fresh<bool> isDriftBhvr{false};
  Fresh<int> currentBhvr{0};
  Fresh<bool> offerOpen{false};
  Fresh<float> offerLeft{0};
  Fresh<int> offersMade{0};
  Fresh<double> lastReset{-1e9};
  Fresh<int> globalVolumeListener_{0};
  Fresh<int> musicVolumeListener_{0};
  Fresh<int> soundVolumeListener_{0};
};

}  // namespace tarvelo
