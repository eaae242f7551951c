/*
 * Runs the rides as a chain of calls. PreLevelStart builds the level's ride list and lights the
 * first pickup, PassengerPick seats the figure and lights the drop-off, and RideComplete sets the
 * figure down, then lights the next pickup or hands over to MissionComplete. levelIndex and
 * passengerIndex select the ride these methods work on. Delayed moves run as routines listed in
 * rideRoutines_, while pendingStand_ and pendingLook_ hold what is still owed, so both stops can
 * settle it before they start moves of their own.
 */
#include "game/modes/TaxiMissionController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "engine/animation/Animator.h"
#include "game/modes/CarTaxiCtrl.h"
#include "game/modes/PassengerNPC.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/GameController.h"
#include "game/openworld/Toggles.h"
#include "game/state/GlobalValue.h"

namespace tarvelo {

using toggles::SetActive;

SingleInstance<TaxiMissionController> TaxiMissionController::ins;

namespace {

constexpr float kRestartGuard = 1;   // seconds in which a second start is ignored
constexpr float kNextPassenger = 10; // seconds until the next passenger waits at their point
constexpr float kAfterLastRide = 10; // seconds the last passenger stands before leaving

}  // namespace

// A second controller destroys its own object and returns before it can overwrite ins, so the
// first one stays in charge.
void TaxiMissionController::OnCreated() {
  if (ins && ins.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  ins = this;
}

void TaxiMissionController::OnFirstFrame() {
  if (npcPassenger && !npcPassengerAnim) npcPassengerAnim = npcPassenger->GetComponent<Animator>();
  if (arrow && !dirArrow) dirArrow = arrow->GetComponent<DirectionArrow>();
  InitLevel();
}

Transform* TaxiMissionController::CurrentPlayer() {
  GameController* world = GameController::ins.Get();
  GameObject* car = world ? world->currentPlayer.Get() : nullptr;
  return car ? &car->transform() : nullptr;
}

Level* TaxiMissionController::CurrentLevel() {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(taxiLevels.size())) return nullptr;
  return &taxiLevels[static_cast<size_t>(levelIndex)];
}

Passenger* TaxiMissionController::CurrentPassenger() {
  Level* level = CurrentLevel();
  if (!level || passengerIndex < 0 || passengerIndex >= static_cast<int>(level->passengers.size())) return nullptr;
  return &level->passengers[static_cast<size_t>(passengerIndex)];
}

// MissionComplete and MissionAbort end in this reset too, so levelIndex follows the stored level
// each time: with 3 levels a stored 2 is kept and a stored 3 gives 0. With no levels it is 0 as
// well, and CurrentLevel then answers null.
void TaxiMissionController::InitLevel() {
  passengerIndex = 0;
  const int stored = GlobalValue::TaxiLevel();
  // A stored level this scene does not have (a shorter list, a hand-edited store) starts the first.
  levelIndex = stored >= 0 && stored < static_cast<int>(taxiLevels.size()) ? stored : 0;
  pickPointsLevel = pickPoints;
  dropPointsLevel = dropPoints;
  rangedPickPoints.clear();
  rangedDropPoints.clear();
}

// ---- A mission ----

void TaxiMissionController::PreLevelStart() {
  if (!CanTaxiMissionStart) return;
  Level* level = CurrentLevel();
  if (!level) return;
  Log::Info("PreLevelStart");
  // Whatever the last mission left waiting (the last passenger's hide) is not this one's.
  CancelRide();
  // A totalPassengers of 0 still gives one ride. The fresh entries also forget the points noted by
  // an earlier run of this level.
  level->passengers.assign(static_cast<size_t>(std::max(level->totalPassengers, 1)), Passenger{});
  passengerIndex = 0;
  InitPassengerPickup(1);
  SetActive(npcPassenger, true);
  CanTaxiMissionStart = false;
  // Not passed to TrackRide: an abort within the second would stop it through CancelRide, and the
  // flag would stay false and refuse later starts.
  StartRoutine(TaxiMissionStart());
}

Routine TaxiMissionController::TaxiMissionStart() {
  co_await Wait::Seconds(kRestartGuard);
  CanTaxiMissionStart = true;
}

// Works on squared distances. With radius 100 and points at 40, 90, 100 and 200, `ranged` gets 40
// and 90 and one of them is drawn; with radius 30 it stays empty and the point at 40 is taken.
Transform* TaxiMissionController::ChoosePoint(std::vector<Handle<Transform>>& available,
                                              std::vector<Handle<Transform>>& ranged, const glm::vec3& from,
                                              float radius) {
  // Points that no longer exist go first, because distance2 dereferences every handle it is given.
  std::erase_if(available, [](const Handle<Transform>& p) { return !p; });
  auto distance2 = [&from](const Handle<Transform>& p) {
    const glm::vec3 d = p->Position() - from;
    return glm::dot(d, d);
  };
  std::stable_sort(available.begin(), available.end(),
                   [&](const Handle<Transform>& a, const Handle<Transform>& b) { return distance2(a) < distance2(b); });
  ranged.clear();
  for (const Handle<Transform>& p : available) {
    if (distance2(p) < radius * radius) ranged.push_back(p);
  }
  if (available.empty()) return nullptr;
  Handle<Transform> chosen;
  if (ranged.empty()) {
    chosen = available.front();
  } else {
    const int index = Random::Range(0, static_cast<int>(ranged.size()));
    chosen = ranged[static_cast<size_t>(index)];
    ranged.erase(ranged.begin() + index);
  }
  // `chosen` is a copy of an entry of `available`, so the search finds it. This removal is what
  // keeps a point from serving twice.
  available.erase(std::find(available.begin(), available.end(), chosen));
  return chosen.Get();
}

// Does nothing while even one point is left. Of 5 scene points with one still shown, 4 come back;
// if all are shown the list stays empty and ChoosePoint answers null.
void TaxiMissionController::Refill(std::vector<Handle<Transform>>& available,
                                   const std::vector<Handle<Transform>>& scene) {
  if (!available.empty()) return;
  for (const Handle<Transform>& p : scene) {
    if (p && !p->gameObject().activeSelf()) available.push_back(p);
  }
}

// `time` delays only the figure's move to the stand; the point and the arrow change at once.
void TaxiMissionController::InitPassengerPickup(float time) {
  Log::Info("InitPassengerPickup");
  Level* level = CurrentLevel();
  Passenger* ride = CurrentPassenger();
  Transform* car = CurrentPlayer();
  if (!level || !ride) return;
  Refill(pickPointsLevel, pickPoints);
  // With no car the distances count from the world origin, so a point is still found.
  Transform* point = ChoosePoint(pickPointsLevel, rangedPickPoints, car ? car->Position() : glm::vec3(0),
                                 level->pickDist);
  if (!point) return;
  // Noted in the ride so that MissionAbort can switch the point off.
  ride->pickPoint = &point->gameObject();
  point->gameObject().SetActive(true);
  if (DirectionArrow* a = dirArrow.Get()) a->destination = point;
  SetActive(arrow, true);
  if (Transform* stand = point->Child(0)) TrackRide(StartRoutine(ChangeCustomerPos(stand, time)));
}

void TaxiMissionController::InitPassengerDrop() {
  Level* level = CurrentLevel();
  Passenger* ride = CurrentPassenger();
  Transform* car = CurrentPlayer();
  if (!level || !ride) return;
  Refill(dropPointsLevel, dropPoints);
  Transform* point = ChoosePoint(dropPointsLevel, rangedDropPoints, car ? car->Position() : glm::vec3(0),
                                 level->dropDist);
  if (!point) return;
  ride->dropPoint = &point->gameObject();
  point->gameObject().SetActive(true);
  if (DirectionArrow* a = dirArrow.Get()) a->destination = point;
}

// ---- The stops ----

void TaxiMissionController::PassengerPick() {
  // Must come before the new routine is tracked, since it ends in CancelRide. It also puts a
  // figure still due at this stand there now, so the late move cannot pull it out of the car.
  FlushPendingMoves();
  SetActive(fader, true);
  TrackRide(StartRoutine(PassengerSitInCar()));
  InitPassengerDrop();
}

void TaxiMissionController::RideComplete() {
  Level* level = CurrentLevel();
  Passenger* ride = CurrentPassenger();
  if (!level || !ride) return;
  FlushPendingMoves();
  SetActive(fader, true);
  GameObject* drop = ride->dropPoint.Get();
  if (Transform* stand = drop ? drop->transform().Child(0) : nullptr) {
    TrackRide(StartRoutine(ChangeCustomerPos(stand, 1)));
  }
  // PassengerSitInCar hides the figure when the car has no seat for it, so it is shown again for
  // stepping out.
  SetActive(npcPassenger, true);
  // With 3 rides, index 2 is the last.
  if (passengerIndex >= static_cast<int>(level->passengers.size()) - 1) {
    MissionComplete();
    return;
  }
  ++passengerIndex;
  InitPassengerPickup(kNextPassenger);
  // Set beside the routine so that FlushPendingMoves can tell a look is owed when the next pickup
  // comes before the wait is over.
  pendingLook_ = true;
  TrackRide(StartRoutine(NewLookAfter(kNextPassenger)));
}

void TaxiMissionController::MissionComplete() {
  SetActive(arrow, false);
  TrackRide(StartRoutine(PassengerStateAfterTime(kAfterLastRide, false)));
  levelIndex = levelIndex < static_cast<int>(taxiLevels.size()) - 1 ? levelIndex + 1 : 0;
  // Stored before InitLevel, which reads the level back from the store. With 3 levels, finishing
  // index 2 stores 0.
  GlobalValue::SetTaxiLevel(levelIndex);
  InitLevel();
  if (GameController* world = GameController::ins.Get()) world->MissionCompleteShow(true);
}

// Waiting moves are dropped here, not made as at a stop. The ride's points are hidden before
// InitLevel, because that may change levelIndex and so which level CurrentLevel returns.
void TaxiMissionController::MissionAbort() {
  SetActive(arrow, false);
  CancelRide();
  if (Level* level = CurrentLevel()) {
    for (Passenger& p : level->passengers) {
      SetActive(p.pickPoint, false);
      SetActive(p.dropPoint, false);
    }
  }
  InitLevel();
  if (GameObject* npc = npcPassenger.Get()) {
    // Off the car's seat: the car may be sold and gone before the next ride.
    npc->transform().SetParent(nullptr);
    npc->SetActive(false);
  }
  SetActive(imgParking, false);
}

void TaxiMissionController::RandomNPC() {
  GameObject* npc = npcPassenger.Get();
  if (!npc) return;
  if (auto* looks = npc->GetComponent<PassengerNPC>()) looks->RandomNPC();
}

// ---- The passenger's moves ----

void TaxiMissionController::Place(Transform& stand) {
  GameObject* npc = npcPassenger.Get();
  if (!npc) return;
  if (Animator* anim = npcPassengerAnim.Get()) anim->SetBool("sit", false);
  // Taken off the seat first, so the stand's pose is set with no parent above it; the scale is
  // then put back to 1.
  npc->transform().SetParent(nullptr);
  npc->transform().SetPositionAndRotation(stand.Position(), stand.Rotation());
  npc->transform().SetLocalScale(glm::vec3(1));
}

void TaxiMissionController::FlushPendingMoves() {
  // Both debts are read before CancelRide, which clears them. A waiting seat move or final hide is
  // dropped without being made.
  if (Transform* stand = pendingStand_->Get()) Place(*stand);
  if (*pendingLook_) RandomNPC();
  CancelRide();
}

void TaxiMissionController::CancelRide() {
  for (RoutineId id : *rideRoutines_) StopRoutine(id);
  rideRoutines_->clear();
  pendingStand_ = Handle<Transform>();
  pendingLook_ = false;
}

void TaxiMissionController::TrackRide(RoutineId id) {
  if (id) rideRoutines_->push_back(id);
}

Routine TaxiMissionController::ChangeCustomerPos(Handle<Transform> pos, float t) {
  pendingStand_ = pos;
  co_await Wait::Seconds(t);
  // After a ride two moves overlap: to the drop-off stand after 1 second and to the next pickup
  // after 10. The later one has overwritten pendingStand_, so the first finds another stand there
  // and leaves it for a flush to use.
  if (pendingStand_->Get() == pos.Get()) pendingStand_ = Handle<Transform>();
  if (Transform* stand = pos.Get()) Place(*stand);
}

Routine TaxiMissionController::NewLookAfter(float t) {
  co_await Wait::Seconds(t);
  // Cleared first, so a later flush does not draw a second look.
  pendingLook_ = false;
  RandomNPC();
}

Routine TaxiMissionController::PassengerSitInCar() {
  co_await Wait::RealSeconds(1);
  GameObject* npc = npcPassenger.Get();
  if (!npc) co_return;
  // Looked up after the wait, so the figure sits in the car that is driven now.
  Transform* car = CurrentPlayer();
  CarTaxiCtrl* taxi = car ? car->gameObject().GetComponent<CarTaxiCtrl>() : nullptr;
  Transform* seat = taxi ? taxi->passengerSitPos.Get() : nullptr;
  if (!seat) {
    npc->SetActive(false);
    co_return;
  }
  // The local pose is then zeroed, with the identity rotation, so the figure takes exactly the
  // seat's own place and facing.
  npc->transform().SetParent(seat, false);
  npc->transform().SetLocalPosition(glm::vec3(0));
  npc->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  npc->transform().SetLocalScale(glm::vec3(1));
  if (Animator* anim = npcPassengerAnim.Get()) anim->SetBool("sit", true);
}

Routine TaxiMissionController::PassengerStateAfterTime(float time, bool state) {
  co_await Wait::Seconds(time);
  SetActive(npcPassenger, state);
}

TARVELO_ENUM(Gender, "Male", "Female");

TARVELO_REGISTER(NPC) {
  TARVELO_FIELDS(gfx, avatar, gender);
}

TARVELO_REGISTER(Passenger) {
  TARVELO_FIELDS(pickPoint, dropPoint, LevelTime);
}

TARVELO_REGISTER(Level) {
  TARVELO_FIELDS(totalPassengers, pickDist, dropDist, passengers);
}

// The per-level point lists are not among the fields; InitLevel rebuilds them from pickPoints and
// dropPoints.
TARVELO_REGISTER(TaxiMissionController) {
  TARVELO_FIELDS(levelIndex, passengerIndex, taxiLevels, currentLevelObj, pickPoints, dropPoints, npcPassenger,
                 npcPassengerAnim, fader, arrow, imgParking, imgParkFill, dirArrow, CanTaxiMissionStart);
  TARVELO_OPERATIONS(PreLevelStart, PassengerPick, RideComplete, PassengerDrop, MissionAbort, RandomNPC);
}

}  // namespace tarvelo
