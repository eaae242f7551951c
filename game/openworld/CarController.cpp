/*
 * Turns what the car touches into game events and carries a mission through on the car's side.
 * OnTriggerEnter handles the mission tags itself and passes every trigger on to OnChainTrigger,
 * whose branches call the controller instance concerned and skip it when the scene has none.
 * SetupMission records a mission index, ActiveMission turns that index back into a record for the
 * counters, and ResetThingsForNextMission books the success. Driving is summed frame by frame and
 * added to a stored total; the car's condition is read from and written to Prefs at each counted
 * knock.
 */
#include "game/openworld/CarController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/career/Checkpoint.h"
#include "game/career/GameHandler.h"
#include "game/modes/DriftCtrl.h"
#include "game/modes/ParkingMissionController.h"
#include "game/modes/StuntsMissionCtrl.h"
#include "game/modes/TaxiMissionController.h"
#include "game/openworld/CarDealerCheckpoint.h"
#include "game/openworld/DestroyAble.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/ExplodeNow.h"
#include "game/openworld/GameController.h"
#include "game/openworld/MissionTypeSelect.h"
#include "game/openworld/Missions.h"
#include "game/openworld/PickupCash.h"
#include "game/state/GlobalValue.h"
#include "game/state/StoredKeys.h"
#include "kits/tween/Tweens.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

SingleInstance<CarController> CarController::ins;

namespace {

// An empty handle or an object without a ChaseCamera is skipped, so callers can pass a
// controller's camera handle without checking it first.
void SetChaseCameraView(const Handle<GameObject>& cameraObject, float distance, float height) {
  if (!cameraObject) return;
  if (auto* camera = cameraObject->GetComponent<ChaseCamera>()) {
    camera->SetTPSDistance(distance);
    camera->SetTPSHeight(height);
  }
}

}  // namespace

void CarController::OnCreated() {
  if (!ins) ins = this;
  totalDistanceCovered = Prefs::GetFloat(StoredKeys::kDistenceCovered, 0);
  // Kept apart from totalDistanceCovered, which CalculateTotalDistance overwrites. With 12 km here
  // and a run of 1.5 km, each call stores 13.5.
  distanceAtCreation_ = totalDistanceCovered;
}

void CarController::OnFirstFrame() {
  GameController* world = GameController::ins.Get();
  if (world) directionArrow = world->dirArrow.Get();
  car_controlls = gameObject().GetComponent<VehicleController>();
  if (world) SetChaseCameraView(world->ChaseCamera, TPSDistance, TPSHeight);
  // The open world and the stunts controller each have a camera handle of their own, so the view
  // is set on both when both exist.
  if (StuntsMissionCtrl* stunts = StuntsMissionCtrl::ins.Get()) SetChaseCameraView(stunts->ChaseCamera, TPSDistance, TPSHeight);
  CanDamage = true;
}

// DistanceIn_KM changes tempDistance as well as reading it. A second call in the same frame would
// count that frame's driving twice; use RunDistence to read the result.
void CarController::OnFrame() { RunDistence = DistanceIn_KM(); }

// Stores the run when the car is switched off, so that driving since the last result screen is not
// lost.
void CarController::OnDeactivated() { CalculateTotalDistance(); }

// ---- Distance ----

float CarController::DistanceIn_KM() {
  // The sum is speed times seconds, and the division by 3600 makes kilometres of it for a speed in
  // km/h: 72 held for 50 seconds adds up to 3600, which is 1 km.
  if (VehicleController* kit = car_controlls.Get()) tempDistance += kit->speed * Time::DeltaTime();
  return tempDistance / 3600.0f;
}

void CarController::CalculateTotalDistance() {
  // The stored total is the total at creation plus this run so far, however often a result
  // screen asks: adding the whole run at every call would count the same kilometres again.
  totalDistanceCovered = distanceAtCreation_ + tempDistance / 3600.0f;
  Prefs::SetFloat(StoredKeys::kDistenceCovered, totalDistanceCovered);
}

// ---- Trigger contacts ----

void CarController::OnTriggerEnter(Collider& other) {
  GameObject& trigger = other.gameObject();
  GameController* world = GameController::ins.Get();

  // Null while no mission is set up; the checkpoint and box branches below then do nothing even
  // when the tag matches.
  Missions* mission = ActiveMission();

  if (trigger.CompareTag("checkPoint") && world && mission) {
    // The counter is both the number picked so far and the index of the next checkpoint. With
    // three to pick, the first pick makes it 1 and shows allCheckPoints[1]; the third makes it 3
    // and completes the mission.
    ++CheckPCounter;
    world->CPandDistenceShow(mission->checkPointsToPick, CheckPCounter, true);
    trigger.SetActive(false);
    // The second bound protects the index below; running out of listed checkpoints completes the
    // mission just as reaching the required number does.
    if (CheckPCounter < mission->checkPointsToPick && CheckPCounter < static_cast<int>(allCheckPoints.size())) {
      Transform* next = allCheckPoints[static_cast<size_t>(CheckPCounter)].Get();
      if (DirectionArrow* arrow = directionArrow.Get()) arrow->destination = next;
      if (next) next->gameObject().SetActive(true);
    } else {
      ResetThingsForNextMission();
    }
    world->CheckpointSfx();
  }

  if (trigger.CompareTag("LevelCheckPoint")) {
    if (auto* checkpoint = trigger.GetComponent<Checkpoint>()) checkpoint->Triggered();
  }

  if (trigger.CompareTag("EndLevelCheckPoint")) {
    if (GameHandler::ins) GameHandler::ins->LevelUP(1);
  } else if (trigger.CompareTag("Exploder") && world && mission) {
    ++countDistruction;
    world->CPandDistenceShow(mission->boxesToDistruct, countDistruction, true);
    // The box just hit is already counted, so with five boxes to destroy the fifth one completes
    // the mission.
    if (countDistruction >= mission->boxesToDistruct) ResetThingsForNextMission();
  }

  OnChainTrigger(trigger);

  if (trigger.CompareTag("mission") && world) OnMissionTrigger(trigger);
}

// The tags that exclude each other: the first match acts.
void CarController::OnChainTrigger(GameObject& trigger) {
  GameController* world = GameController::ins.Get();
  if (trigger.CompareTag("CarDealer")) {
    auto* dealer = trigger.GetComponent<CarDealerCheckpoint>();
    if (!dealer) return;
    dealer->OnEnterEvent.Invoke();
    // The callback holds handles because the dealer or the car may be destroyed during the 0.3
    // seconds. StopCar is read when the delay ends, so a listener of OnEnterEvent can still change
    // it.
    Handle<CarDealerCheckpoint> dealerHandle = dealer;
    Handle<CarController> self = this;
    // Real time, so a paused game still stops the car at the dealer.
    Tweens::DelayedCall(0.3f, [dealerHandle, self] {
      if (dealerHandle && self && dealerHandle->StopCar) self->Freeze();
    })->SetLink(&gameObject());
  } else if (trigger.CompareTag("pick")) {
    auto* cash = trigger.GetComponent<PickupCash>();
    // The amount is copied out before the pickup is destroyed; after that `cash` serves only as a
    // null test. A pickup without a PickupCash still disappears but pays nothing.
    const int amount = cash ? cash->cashToCollect : 0;
    Destroy(&trigger);
    if (!cash) return;
    GlobalValue::SetTotalCoins(GlobalValue::TotalCoins() + amount);
    // The balance has already risen; only the counter on screen waits two seconds. The car is a
    // parameter and not a capture because the lambda is a temporary: its captures would be gone
    // when the coroutine resumes, while parameters live in the coroutine's own frame.
    StartRoutine([](CarController& car) -> Routine {
      co_await Wait::Seconds(2);
      car.CoinsAdd();
    }(*this));
    if (world) {
      world->showPickScore(amount);
      world->PickUpCarSfx();
    }
    if (StuntsMissionCtrl* stunts = StuntsMissionCtrl::ins.Get()) {
      stunts->ShowPickupScore(amount);
      stunts->PickUpCarSfx();
    }
  } else if (trigger.CompareTag("Menu")) {
    if (world && world->CanvasCarDamage) world->CanvasCarDamage->SetActive(true);
  } else if (trigger.CompareTag("endDistence")) {
    trigger.SetActive(false);
    if (ActiveMission()) ResetThingsForNextMission();
  } else if (trigger.CompareTag("Finish")) {
    if (StuntsMissionCtrl::ins) StuntsMissionCtrl::ins->FinishPointReached();
  } else if (trigger.CompareTag("StuntsFall")) {
    if (StuntsMissionCtrl::ins) StuntsMissionCtrl::ins->ResetCarToPosition();
  } else if (trigger.CompareTag("SavePos")) {
    trigger.SetActive(false);
    // Points at the trigger's own transform. The trigger is switched off above and not destroyed,
    // so the pointer keeps its target.
    if (StuntsMissionCtrl::ins) StuntsMissionCtrl::ins->lastSavePos = &trigger.transform();
  } else if (trigger.CompareTag("Cone")) {
    if (DriftCtrl::ins) DriftCtrl::ins->ConePicked(&trigger, true);
  } else if (trigger.CompareTag("Parking")) {
    if (ParkingMissionController::ins) ParkingMissionController::ins->Parked();
  } else if (trigger.CompareTag("Stay")) {
    if (ParkingMissionController::ins) {
      if (auto* collider = trigger.GetComponent<Collider>()) ParkingMissionController::ins->Stay(*collider);
    }
  } else if (trigger.CompareTag("Water")) {
    // The car is frozen even when there is no open-world controller to abort a mission.
    Freeze();
    if (world) world->MissionAbort();
  }
}

// Dereferences GameController::ins unchecked, so the caller must have made sure that the instance
// exists, as OnTriggerEnter does. Setting AutoMission makes GameController::OnFrame count its
// timer down and accept the mission at zero.
void CarController::OnMissionTrigger(GameObject& trigger) {
  GameController& world = *GameController::ins;
  if (auto* select = trigger.GetComponent<MissionTypeSelect>()) world.SetCurrentMission(select->missionType, select->missionNo);
  // Without a record of its own the trigger still starts the countdown of the offer on show.
  world.AutoMission = true;
}

void CarController::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("CarDealer")) return;
  if (auto* dealer = other.gameObject().GetComponent<CarDealerCheckpoint>()) dealer->OnExitEvent.Invoke();
}

void CarController::CoinsAdd() {
  GameController* world = GameController::ins.Get();
  if (!world || !world->Coins) return;
  Handle<Text> coins = world->Coins;
  // The target text is fixed at this call, so coins gained later need another call. Both callbacks
  // test the handle because the label can disappear while the numbers are still running.
  Tweens::Text([coins] { return coins ? coins->text : std::string(); },
               [coins](const std::string& v) {
                 if (coins) coins->SetText(v);
               },
               std::to_string(GlobalValue::TotalCoins()), 1.0f, true, Scramble::Numerals)
      ->SetLink(&coins->gameObject());
}

// ---- Collisions ----

void CarController::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag("Hurdle") && ParkingMissionController::ins) ParkingMissionController::ins->CarCollisionWithHurdle();
  // A collision may come without contact points, and contacts[0] is read below.
  if (Rigidbody* body = collision.rigidbody; body && !collision.contacts.empty()) {
    // Thrown away from the car and slightly upward.
    const glm::vec3 push = (collision.contacts[0].point - transform().Position()) + glm::vec3(0, 1, 0);
    // The push is not normalised, so it grows with the distance from the car's origin to the
    // contact. A contact 2 units along z at the origin's height gives (0, 1, 2) and a force of (0,
    // 30, 60).
    body->AddForce(push * 30.0f);
  }
  if (auto* loose = other->GetComponent<DestroyAble>()) loose->PhysX();
}

// ---- Missions ----

void CarController::GetCheckPoints(bool status, int loopStartFrom) {
  // A negative start counts as 0, and a start beyond the end changes nothing.
  for (size_t i = static_cast<size_t>(std::max(loopStartFrom, 0)); i < allCheckPoints.size(); ++i) {
    if (Transform* checkpoint = allCheckPoints[i].Get()) checkpoint->gameObject().SetActive(status);
  }
}

// The index is checked against the list at every call. The result points into world->missions, so
// it must not be kept across a change to that vector.
Missions* CarController::ActiveMission() const {
  GameController* world = GameController::ins.Get();
  if (!world || actvMission < 0 || actvMission >= static_cast<int>(world->missions.size())) return nullptr;
  return &world->missions[static_cast<size_t>(*actvMission)];
}

void CarController::SetupMission(int missionIndex) {
  GameController* world = GameController::ins.Get();
  if (!world || missionIndex < 0 || missionIndex >= static_cast<int>(world->missions.size())) return;
  // Recorded before the other controllers are called, so ActiveMission already answers with the
  // new mission during those calls.
  actvMission = missionIndex;
  Missions& mission = world->missions[static_cast<size_t>(missionIndex)];
  if (mission.missionType == MissionType::parking) {
    if (ParkingMissionController::ins) ParkingMissionController::ins->InitLevel();
  } else {
    if (mission.missionType == MissionType::taxi && TaxiMissionController::ins) TaxiMissionController::ins->PreLevelStart();
    if (GameObject* items = mission.missionItems.Get()) items->SetActive(true);
    if (mission.missionType == MissionType::checkPoints || mission.missionType == MissionType::stunts) {
      std::vector<Checkpoint*> found;
      if (GameObject* items = mission.missionItems.Get()) found = items->GetComponentsInChildren<Checkpoint>(true);
      // The number comes from the checkpoints found under the mission's items and replaces what
      // the record held, so the goal and the list agree.
      mission.checkPointsToPick = static_cast<int>(found.size());
      if (world) world->CPandDistenceShow(mission.checkPointsToPick, CheckPCounter, true);
      if (!found.empty()) {
        allCheckPoints.clear();
        for (Checkpoint* c : found) allCheckPoints.push_back(&c->transform());
        if (DirectionArrow* arrow = directionArrow.Get()) {
          arrow->gameObject().SetActive(true);
          arrow->destination = allCheckPoints[0].Get();
        }
        // Switches all checkpoints on and then all but the first off. With four found, 1 to 3 stay
        // hidden until OnTriggerEnter shows them one at a time.
        GetCheckPoints(true, 0);
        GetCheckPoints(false, 1);
      }
    } else if (mission.missionType == MissionType::earnWithDrift) {
      if (DriftCtrl::ins) DriftCtrl::ins->StartDriftMission();
    }
    if (world) world->ShowTimer(mission.givenTime, true);
  }
  if (GameObject* start = mission.startpos.Get()) {
    transform().SetPositionAndRotation(start->transform().Position(), start->transform().Rotation());
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
      // Without this the car would arrive at the start position still moving and spinning as it
      // was before.
      body->SetVelocity(glm::vec3(0));
      body->SetAngularVelocity(glm::vec3(0));
    }
  }
}

void CarController::ResetThingsForNextMission() {
  GameController* world = GameController::ins.Get();
  if (world) {
    world->ShowTimer(0, false);
    // Comes before the record is changed below, so during this call successCounter and givenTime
    // still have their values from the run just finished.
    world->MissionCompleteShow(true);
  }
  if (Missions* m = ActiveMission()) {
    ++m->successCounter;
    m->givenTime -= m->reduceTime_ForNextMission;
    // The flag says that one more cut would reach or pass the minimum. With 60 seconds, a cut of 5
    // and a minimum of 50, the first success leaves 55, and 55 - 5 <= 50 sets it.
    if (m->givenTime - m->reduceTime_ForNextMission <= m->minimumtime_ForMission) m->minimumTimeReached = true;
    if (m->missionType == MissionType::destruction && m->missionItems) {
      // The boxes come back for the next time.
      for (ExplodeNow* box : m->missionItems->GetComponentsInChildren<ExplodeNow>(true)) {
        box->gameObject().SetActive(true);
        // The first child is switched on separately, because a child that was itself switched off
        // stays hidden when its parent comes back.
        if (Transform* first = box->transform().Child(0)) first->gameObject().SetActive(true);
      }
    }
  }
  // The next mission has to begin at checkpoint 0, since this counter is also the index into
  // allCheckPoints.
  CheckPCounter = 0;
  if (world) {
    world->CPandDistenceShow(false);
    // Stops the countdown too: GameController::OnFrame lowers `interval` only while startTimer is
    // set.
    world->startTimer = false;
    world->ShowTimer(false);
  }
  if (Missions* m = ActiveMission()) m->isCompletedOnce = true;
}

// ---- Condition ----

void CarController::CarDamage() {
  // One knock is one step: the contacts of a single crash arrive over several frames.
  if (!CanDamage) return;
  // Starts from the stored value and not from the field, so the condition carries over from one
  // car object to the next. The upper bound is left out for whole numbers, so a step is 3 to 6 and
  // 100 becomes 94 to 97.
  TotalDamage = Prefs::GetInt(StoredKeys::kTotalDamage, StoredKeys::kTotalDamageDefault) - Random::Range(3, 7);
  Prefs::SetInt(StoredKeys::kTotalDamage, TotalDamage);
  ShowDamage();
  // Further knocks are ignored until the routine below calls Booler three seconds later.
  CanDamage = false;
  StartRoutine([](CarController& car) -> Routine {
    co_await Wait::Seconds(3);
    car.Booler();
  }(*this));
}

void CarController::ShowDamage() {
  GameController* world = GameController::ins.Get();
  if (!world) return;
  if (world->CarDamageTxt) world->CarDamageTxt->SetText(std::to_string(TotalDamage));
  // The bounds belong to the worse picture: 91 shows NoDamage, 90 shows Damage90to40 and 40 shows
  // Damage40to0. The repair button appears at that same 40.
  const std::string& picture = TotalDamage > 90 ? world->NoDamage : TotalDamage > 40 ? world->Damage90to40 : world->Damage40to0;
  if (world->DamageIcon) world->DamageIcon->sprite = picture;
  if (world->DamageFixBtn) world->DamageFixBtn->gameObject().SetActive(TotalDamage <= 40);
  // A step can jump past zero, for example from 2 to -3, so the test is not for equality.
  if (TotalDamage <= 0) {
    if (FlameParticles) FlameParticles->SetActive(true);
    if (VehicleController* kit = car_controlls.Get()) kit->SetCanControl(false);
    if (world->CanvasCarDamage) world->CanvasCarDamage->SetActive(true);
  }
}

void CarController::Booler() { CanDamage = true; }

// Sets the same constraint as GameController::Controlls(false); Controlls(true) lifts it.
// CarRecovery leaves a car in this state alone.
void CarController::Freeze() {
  if (auto* body = gameObject().GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::FreezeAll;
}

TARVELO_REGISTER(CarController) {
  TARVELO_FIELDS(TPSDistance, TPSHeight, TotalDamage, FlameParticles, PlayerPos);
  TARVELO_OPERATIONS(CarDamage, CalculateTotalDistance, ResetThingsForNextMission);
}

}  // namespace tarvelo
