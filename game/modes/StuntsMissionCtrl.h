#pragma once
// The stunt-track controller, in a scene of its own: it spawns the player's selected car at the
// start of the stored track, draws a time limit and counts it down, puts the car back on the
// last save point after a fall, shows the cash picked up, and ends the run at the finish (win)
// or when the time runs out (fail): a bonus is credited at once and the win or fail screen
// opens two seconds later. Next starts the following track in the same scene, wrapping after
// the last. The buttons of the pause menu and the result screens are bound to its operations.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"

namespace tarvelo {

struct CarList;
class Image;
class Slider;
class Text;
class VehicleController;

class StuntsMissionCtrl : public Component {
  TARVELO_COMPONENT(StuntsMissionCtrl)
 public:
  static SingleInstance<StuntsMissionCtrl> ins;

  int playerIndexTest = 0;  // kept for the scenes that set them; nothing reads them
  int levelIndexTest = 0;
  glm::vec2 timeMinMax{90, 150};  // the range a run's time limit is drawn from, both ends included
  std::vector<Handle<GameObject>> playerVehicles;  // car templates, by car index
  // The shared car list of the game's content; fills playerVehicles when the scene lists none.
  const CarList* carList = nullptr;
  std::vector<Handle<GameObject>> levelPrefabs;  // track templates; a track's first child is its start
  Handle<GameObject> ChaseCamera;
  int selectedControls = 0;
  Color clrNormal{1, 1, 1, 1};
  Color clrSelected{1, 0.92156863f, 0.015686275f, 1};
  std::vector<Handle<Image>> imgCtrls;  // the control-scheme buttons, in scheme order
  Handle<GameObject> pickScore;
  Handle<Text> txtPickupCash;
  Handle<Text> txtTimer;
  Handle<Text> txtWinMissionScore;
  Handle<Text> txtWinBonusScore;
  Handle<Text> txtFailMissionScore;
  Handle<Text> txtFailBonusScore;
  Handle<Slider> sliderGlobalVol;
  Handle<Slider> sliderMusicVol;
  Handle<Slider> sliderSoundVol;
  SceneEvent<> eventLevelStart;
  SceneEvent<> eventPause;
  SceneEvent<> eventResume;
  SceneEvent<> eventWin;
  SceneEvent<> eventFail;
  Handle<GameObject> gamePLayBanner;  // the in-play banner placement; may stay empty
  // Where a fall puts the car back: the track's start, then each save point passed. The
  // player car sets it; every track start sets it anew.
  Handle<Transform> lastSavePos;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // The countdown as the player reads it: whole minutes and whole seconds, two digits each.
  static std::string ClockText(float seconds);

  void InitLevel();
  void FreezeUnfreezeVehicle(bool freeze);
  void LevelFail();
  void LevelSuccess();
  void LevelEnd(int bonusScore);

  // Called by the player car.
  void FinishPointReached();
  void ResetCarToPosition();
  void ShowPickupScore(int score);
  void PickUpCarSfx();

  // Bound to buttons and sliders.
  void ContinueOnMissionComplete();
  void Pause();
  void Resume();
  void Home();
  void Restart();
  void Rate();
  void OpenURL(const std::string& url);
  void SetMobileControls(int i);
  void SetLastCheckpointPosition(Transform* pos);
  void GlobalVolumeChanged(float val);
  void GlobalMusicVolumeChanged(float val);
  void GlobalSoundVolumeChanged(float val);

  // What a run has come to, for the HUD's tests and the benchmarks.
  float Timer() const { return timer_; }
  int LevelIndex() const { return levelIndex_; }
  int LevelScore() const { return levelScore_; }
  bool TimeStopped() const { return timeStop_; }
  bool Ended() const { return levelUpInProgress_ || levelFailInProgress_; }
  GameObject* CurrentPlayer() const { return currentPlayer_->Get(); }
  GameObject* CurrentLevel() const { return currentLevel_->Get(); }
  Transform* LevelStartPos() const { return levelStartPos_->Get(); }
  VehicleController* CarKit() const { return carController_->Get(); }

 private:
  void SpawnPlayerCar();
  void HighlightControls(int i);
  void AttachVolumeHandlers();
  void SnapCamera();
  Routine FireAfter(float seconds, SceneEvent<>* event);
  Routine HidePickupAfter(float seconds);

  Fresh<Handle<GameObject>> currentPlayer_;
  Fresh<bool> isComplete_;
  Fresh<bool> timeStop_{true};
  Fresh<bool> levelUpInProgress_;
  Fresh<bool> levelFailInProgress_;
  Fresh<int> playerId_;
  Fresh<int> levelIndex_;
  Fresh<int> levelScore_;  // cash picked up since the scene loaded, over every track
  Fresh<float> timer_;
  Fresh<Handle<GameObject>> currentLevel_;
  Fresh<Handle<Transform>> levelStartPos_;
  Fresh<Handle<VehicleController>> carController_;
  Fresh<int> globalVolumeListener_;
  Fresh<int> musicVolumeListener_;
  Fresh<int> soundVolumeListener_;
};

}  // namespace tarvelo
