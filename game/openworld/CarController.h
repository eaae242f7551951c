#pragma once
// The game's own component on every drivable player car, beside the vehicle kit's controller.
// It turns the car's contacts with the world into game events (by the tag of what it touched),
// counts mission progress, sets a mission up on the car's side and books its success, measures
// the distance driven, keeps the car's condition, and pushes or breaks what it hits.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace tarvelo {

class DirectionArrow;
class VehicleController;
struct Missions;

class CarController : public Component {
  TARVELO_COMPONENT(CarController)
 public:
  // The first car created; later cars do not replace it.
  static SingleInstance<CarController> ins;

  float TPSDistance = 6;
  float TPSHeight = 2;
  int TotalDamage = 100;
  Handle<GameObject> FlameParticles;
  Handle<VehicleController> car_controlls;
  int CheckPCounter = 0;
  int countDistruction = 0;
  float totalDistanceCovered = 0;
  float tempDistance = 0;
  std::vector<Handle<Transform>> allCheckPoints;
  float RunDistence = 0;
  Handle<Transform> PlayerPos;
  Handle<DirectionArrow> directionArrow;
  // The mission set up on this car: its index in GameController.missions, -1 for none. A copy
  // has not taken a mission yet.
  Fresh<int> actvMission{-1};
  bool CanDamage = true;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  // Kilometres since the car was created; adds this frame's driving first.
  float DistanceIn_KM();
  // Stores the total distance including this run's driving so far.
  void CalculateTotalDistance();
  void GetCheckPoints(bool status, int loopStartFrom);
  // Sets up GameController.missions[missionIndex] on the car's side (nothing for another index).
  void SetupMission(int missionIndex);
  // The record `actvMission` names, null when there is none.
  Missions* ActiveMission() const;
  // The running mission succeeded.
  void ResetThingsForNextMission();
  // One step down in the car's condition; bound in the scene to what hurts the car.
  void CarDamage();
  void Booler();
  void CoinsAdd();

 private:
  void OnMissionTrigger(GameObject& trigger);
  void OnChainTrigger(GameObject& trigger);
  void ShowDamage();
  // Freezes the car in place (rigid-body constraints freeze-all).
  void Freeze();

  float distanceAtCreation_ = 0;
};

}  // namespace tarvelo
