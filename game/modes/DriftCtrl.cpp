/*
 * Keeps one drift run going: its running flag, its score, the index of the lit cone and the rival
 * cars it made. A start clears what is left, creates rivals and lights a random cone; each cone
 * picked during the run moves the light on. Both ways of ending go through ClearRun, and
 * ResetMission then also prepares the player's car for the next mission.
 */
#include "game/modes/DriftCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "game/openworld/CarController.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/GameController.h"

namespace tarvelo {

SingleInstance<DriftCtrl> DriftCtrl::ins;

namespace {

constexpr float kRestartGuard = 1;
constexpr int kRunBehaviour = 5;   // the handling preset of a drift run
constexpr int kRoamBehaviour = 3;  // and of free roam

}  // namespace

void DriftCtrl::OnCreated() {
  // A second controller destroys its own game object and leaves the first one registered.
  if (ins && ins.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  ins = this;
}

DirectionArrow* DriftCtrl::Arrow() {
  GameController* world = GameController::ins.Get();
  return world ? world->dirArrow.Get() : nullptr;
}

void DriftCtrl::StartDriftMission() {
  if (!CanDriftMissionStart) return;
  // Has to come before the rivals are made, since it destroys every car on the list. It may also
  // set the roam handling, which the run preset further down replaces.
  ClearRun();
  for (const Handle<Transform>& at : carPos) {
    if (!at || aiCars.empty()) continue;
    // Each start draws anew, so two rivals can share a template. An empty start or template only
    // means one rival fewer.
    GameObject* source = aiCars[static_cast<size_t>(Random::Range(0, static_cast<int>(aiCars.size())))].Get();
    if (!source) continue;
    GameObject* rival = Instantiate(*source, at->Position(), at->Rotation());
    if (!rival) continue;
    rival->SetActive(true);
    rivals_->push_back(rival);
  }
  running_ = true;
  for (const Handle<GameObject>& cone : driftCones) {
    if (cone) cone->SetActive(false);
  }
  if (!driftCones.empty()) {
    // Counts on Range leaving out its upper bound: with 3 cones the index is 0, 1 or 2.
    LightCone(Random::Range(0, static_cast<int>(driftCones.size())));
    if (DirectionArrow* arrow = Arrow()) arrow->gameObject().SetActive(true);
  }
  GameController* world = GameController::ins.Get();
  if (world) {
    world->ShowDriftScore(driftScore_, true);
    world->ChangeCarBehvior(kRunBehaviour);
  }
  // Further starts are ignored until the routine raises this again a second later; after that, a
  // start during a run begins it afresh.
  CanDriftMissionStart = false;
  StartRoutine(DriftMissionStart());
}

Routine DriftCtrl::DriftMissionStart() {
  co_await Wait::Seconds(kRestartGuard);
  CanDriftMissionStart = true;
}

void DriftCtrl::LightCone(int index) {
  // Remembered even when the cone's object is gone, so the next draw still avoids this index.
  randCone_ = index;
  GameObject* cone = driftCones[static_cast<size_t>(index)].Get();
  if (!cone) return;
  cone->SetActive(true);
  if (DirectionArrow* arrow = Arrow()) arrow->destination = &cone->transform();
}

void DriftCtrl::ConePicked(GameObject* cone, bool byPlayer) {
  // A cone left standing by an ended run scores nothing and lights nothing.
  if (!running_) return;
  if (cone) cone->SetActive(false);
  const int count = static_cast<int>(driftCones.size());
  if (count == 1) {
    LightCone(0);  // the only cone comes back
  } else if (count > 1) {
    // Draws until the index differs: with cone 2 of 3 lit, the next is 0 or 1. A single cone would
    // keep this loop going forever, hence its own branch above.
    int next = randCone_;
    while (next == randCone_) next = Random::Range(0, count);
    LightCone(next);
  }
  if (byPlayer) driftScore_ = driftScore_ + 1;
  if (GameController* world = GameController::ins.Get()) {
    world->CheckpointSfx();
    world->ShowDriftScore(driftScore_, true);
  }
}

void DriftCtrl::ResetMission() {
  if (!running_) return;
  ClearRun();
  if (CarController* car = CarController::ins.Get()) car->ResetThingsForNextMission();
}

void DriftCtrl::EndDriftRun() { ClearRun(); }

void DriftCtrl::ClearRun() {
  // Kept because the flag is lowered first. Without a run, the arrow and the car's handling are
  // left as they are.
  const bool wasRunning = running_;
  running_ = false;
  driftScore_ = 0;
  for (const Handle<GameObject>& rival : *rivals_) {
    if (GameObject* r = rival.Get()) Destroy(r);
  }
  rivals_->clear();
  for (const Handle<GameObject>& cone : driftCones) {
    if (cone) cone->SetActive(false);
  }
  if (wasRunning) {
    // The arrow pointed at the cone just put out.
    if (DirectionArrow* arrow = Arrow()) arrow->gameObject().SetActive(false);
    if (GameController* world = GameController::ins.Get()) world->ChangeCarBehvior(kRoamBehaviour);
  }
}

void DriftCtrl::AddSecondAICar() {
  // Repeated calls cannot grow the list past two starts; a list that already has two or more stays
  // unchanged.
  if (carPos.size() > 1) return;
  carPos.push_back(secondCarPos);
}

TARVELO_REGISTER(DriftCtrl) {
  TARVELO_FIELDS(aiCars, carPos, driftCones, secondCarPos, CanDriftMissionStart);
  TARVELO_OPERATIONS(StartDriftMission, ResetMission, EndDriftRun, AddSecondAICar);
}

}  // namespace tarvelo
