/*
 * Runs one parking course at a time. InitLevel clears the last run and spawns a course, the
 * collision and zone calls drive it, and ContinueOnMissionComplete stores the index and takes the
 * course away. Both endings set isComplete_, so whichever comes first, failing or parking, decides
 * the run. held_ pairs Stay with Release, which runs before a course is torn down so that the car
 * is not left frozen. Success advances the index in memory only, and outside testing InitLevel
 * reads the stored one, so a restart before continuing replays the same course.
 */
#include "game/modes/ParkingMissionController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/modes/SingleLevelData.h"
#include "game/openworld/GameController.h"
#include "game/openworld/Toggles.h"
#include "game/state/GlobalValue.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

using toggles::SetActive;
using toggles::SetText;

SingleInstance<ParkingMissionController> ParkingMissionController::ins;

namespace {

constexpr float kRestartGuard = 1;

// The player's car as the open world drives it now (a dealer sale changes it).
GameObject* PlayerCar() {
  // Looked up on each call, not cached; null without a world or a car, so callers must test it.
  GameController* world = GameController::ins.Get();
  return world ? world->currentPlayer.Get() : nullptr;
}

}  // namespace

void ParkingMissionController::OnCreated() {
  // A second controller destroys its own object and leaves ins pointing at the first.
  if (ins && ins.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  ins = this;
}

void ParkingMissionController::OnFirstFrame() { delayInHurdleCollision_ = 3; }

// Time since the last counted knock; InitLevel does not reset it.
void ParkingMissionController::OnFrame() { collisionTimer_ = collisionTimer_ + Time::DeltaTime(); }

// Null when no course stands or its root carries no SingleLevelData.
SingleLevelData* ParkingMissionController::LevelData() const {
  GameObject* level = currentLevel_->Get();
  return level ? level->GetComponent<SingleLevelData>() : nullptr;
}

void ParkingMissionController::InitLevel() {
  // Calls within a second of a successful start are ignored, so a double press cannot spawn the
  // course twice.
  if (!CanparkingMissionStart) return;
  countCollision_ = 0;
  isComplete_ = false;
  UpdateCollisions();
  SetActive(parkingCollide, true);
  const int count = static_cast<int>(levelPrefabs.size());
  const int wanted = isTesting ? testingLevelIndex : GlobalValue::ParkingLevel();
  // A stored course this scene does not have starts the first.
  levelIndex_ = wanted >= 0 && wanted < count ? wanted : 0;
  // A course still standing (a restart before continuing) goes first, and a held car is let go.
  Release();
  if (GameObject* old = currentLevel_->Get()) Destroy(old);
  currentLevel_ = Handle<GameObject>();
  GameObject* prefab = count > 0 ? levelPrefabs[static_cast<size_t>(*levelIndex_)].Get() : nullptr;
  if (!prefab) {
    Log::Warn("ParkingMissionController: no course ", *levelIndex_, " in this scene");
    return;
  }
  GameObject* level = Instantiate(*prefab);
  if (!level) return;
  level->SetActive(true);
  currentLevel_ = level;
  // A template without children starts the car at its own root.
  levelStartPos_ = level->transform().ChildCount() > 0 ? level->transform().Child(0) : &level->transform();
  if (GameObject* car = PlayerCar()) Physics::Teleport(*car, *levelStartPos_->Get());
  CheckReverseLevel();
  // Closed only once the course stands: the early returns above leave the gate open for another
  // try.
  CanparkingMissionStart = false;
  StartRoutine(parkingMissionStart());
}

Routine ParkingMissionController::parkingMissionStart() {
  co_await Wait::Seconds(kRestartGuard);
  CanparkingMissionStart = true;
}

void ParkingMissionController::CheckReverseLevel() {
  SingleLevelData* data = LevelData();
  if (data && data->isReverse) SetActive(reverseLevelInstruction, true);
}

void ParkingMissionController::UpdateCollisions() {
  SetText(txtParkingCollide, std::to_string(*countCollision_) + " / " + std::to_string(*maxCollisions_));
}

void ParkingMissionController::CarCollisionWithHurdle() {
  // The contacts of one crash arrive over several steps: one knock per grace period counts.
  if (collisionTimer_ < delayInHurdleCollision_) return;
  countCollision_ = countCollision_ + 1;
  // With a maximum of 5, the fifth knock fails the course and shows "5 / 5". A later one makes 6,
  // is cut back to 5, and MissionFail returns early.
  if (countCollision_ >= maxCollisions_) {
    countCollision_ = *maxCollisions_;
    MissionFail();
  }
  UpdateCollisions();
  // Only a counted knock restarts the grace period: after one at 0 s, those at 1 s and 2.9 s are
  // dropped, and one at 3 s counts.
  collisionTimer_ = 0;
}

void ParkingMissionController::MissionFail() {
  if (isComplete_) return;
  // Set before the world is told, so Parked can no longer win this course.
  isComplete_ = true;
  if (GameController* world = GameController::ins.Get()) world->LevelFail(true);
}

void ParkingMissionController::Stay(Collider& /*other*/) {
  if (GameObject* car = PlayerCar()) {
    if (auto* kit = car->GetComponent<VehicleController>()) {
      kit->SetCanControl(false);
      kit->StopEngine();
    }
    if (auto* body = car->GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::FreezeAll;
    // Set only when there was a car to hold; Release does nothing without it.
    held_ = true;
  }
  SetActive(nextParkingSpotPanel, true);
  if (SingleLevelData* data = LevelData()) SetActive(data->parkingStay, false);
}

void ParkingMissionController::Release() {
  if (!held_) return;
  held_ = false;
  if (GameObject* car = PlayerCar()) {
    if (auto* kit = car->GetComponent<VehicleController>()) {
      kit->SetCanControl(true);
      kit->StartEngine();
    }
    if (auto* body = car->GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::None;
  }
}

void ParkingMissionController::GoToNextParkingSpot() {
  Release();
  SetActive(nextParkingSpotPanel, false);
  if (SingleLevelData* data = LevelData()) SetActive(data->nextParking, true);
}

void ParkingMissionController::Parked() {
  // Only a course that is running can be won, and only once.
  if (!currentLevel_->Get() || isComplete_) return;
  MissionComplete();
}

void ParkingMissionController::MissionComplete() {
  isComplete_ = true;
  SetActive(parkingCollide, false);
  const int count = static_cast<int>(levelPrefabs.size());
  // Wraps after the last course: of four, index 2 goes to 3 and 3 goes to 0.
  levelIndex_ = levelIndex_ < count - 1 ? levelIndex_ + 1 : 0;
  if (GameController* world = GameController::ins.Get()) world->MissionCompleteShow(true);
}

void ParkingMissionController::ContinueOnMissionComplete() {
  // A failed course keeps its index, so continuing after a failure stores the same course.
  GlobalValue::SetParkingLevel(levelIndex_);
  Release();
  if (GameObject* level = currentLevel_->Get()) Destroy(level);
  // With the handle emptied, Parked ignores the bay until InitLevel spawns another course.
  currentLevel_ = Handle<GameObject>();
  SetActive(parkingCollide, false);
  SetActive(nextParkingSpotPanel, false);
  SetActive(reverseLevelInstruction, false);
}

TARVELO_REGISTER(ParkingMissionController) {
  TARVELO_FIELDS(levelPrefabs, parkingCollide, txtParkingCollide, nextParkingSpotPanel, reverseLevelInstruction,
                 isTesting, testingLevelIndex, CanparkingMissionStart);
  TARVELO_OPERATIONS(InitLevel, ContinueOnMissionComplete, GoToNextParkingSpot, Parked, CarCollisionWithHurdle);
}

}  // namespace tarvelo
