#pragma once
// Parking courses in the open world, as the parking mode or as a parking mission: spawns the
// current course, puts the player's car at its start, counts knocks against its obstacles
// (one per three seconds; the fifth fails the course), holds the car at an intermediate bay
// until the player moves on, and reports success when the car enters the bay. The next course
// is stored only when the player continues from the success screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace tarvelo {

class Collider;
class SingleLevelData;
class Text;

class ParkingMissionController : public Component {
  TARVELO_COMPONENT(ParkingMissionController)
 public:
  static SingleInstance<ParkingMissionController> ins;

  std::vector<Handle<GameObject>> levelPrefabs;  // course templates; a course's first child is its start
  Handle<GameObject> parkingCollide;             // the knock counter panel
  Handle<Text> txtParkingCollide;
  Handle<GameObject> nextParkingSpotPanel;       // its button calls GoToNextParkingSpot
  Handle<GameObject> reverseLevelInstruction;    // hides itself
  bool isTesting = false;
  int testingLevelIndex = 0;
  bool CanparkingMissionStart = true;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  void InitLevel();
  void ContinueOnMissionComplete();
  void CarCollisionWithHurdle();
  void Stay(Collider& other);
  void Parked();
  void GoToNextParkingSpot();

  // What a course has come to, for tests.
  int LevelIndex() const { return levelIndex_; }
  int CountCollision() const { return countCollision_; }
  bool IsComplete() const { return isComplete_; }
  bool Held() const { return held_; }
  GameObject* CurrentLevel() const { return currentLevel_->Get(); }

 private:
  void MissionFail();
  void MissionComplete();
  void UpdateCollisions();
  void CheckReverseLevel();
  SingleLevelData* LevelData() const;
  // Lets go of a car held at the intermediate bay: control and engine back, body free.
  void Release();
  Routine parkingMissionStart();

  Fresh<int> levelIndex_;
  Fresh<int> countCollision_;
  Fresh<int> maxCollisions_{5};
  Fresh<bool> isComplete_;
  Fresh<float> delayInHurdleCollision_{3};
  Fresh<float> collisionTimer_;
  Fresh<Handle<GameObject>> currentLevel_;
  Fresh<Handle<Transform>> levelStartPos_;
  Fresh<bool> held_;
};

}  // namespace tarvelo
