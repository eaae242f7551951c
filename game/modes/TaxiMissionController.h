#pragma once
// Taxi rides in the open world. A taxi mission is a series of rides: for each one a pickup
// point near the car lights up with the arrow on it, the player stops in its zone for half a
// second, the passenger gets in, a drop-off point near the car lights up, the player stops
// there and the passenger steps out. After the level's last ride the next taxi level is stored
// (wrapping to the first) and the open world books the success.
//
// Points near the car are preferred: one is drawn among those inside the level's radius, else
// the nearest is taken. A point serves once per level run. The one passenger figure is reused
// for every ride; its moves and new looks wait for their moment, and belong to the ride that
// asked for them: a pickup that comes first makes them at once, an abort or a new mission
// drops them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace tarvelo {

class Animator;
class DirectionArrow;
class Image;

enum class Gender { Male = 0, Female = 1 };

// One look of the passenger.
struct NPC {
  Handle<GameObject> gfx;     // shown while this look is chosen
  Handle<Transform> avatar;   // the rig the passenger's poses move, handed over with the look
  Gender gender = Gender::Male;
};

// One ride: where the passenger waits and where they go.
struct Passenger {
  Handle<GameObject> pickPoint;
  Handle<GameObject> dropPoint;
  float LevelTime = 0;
};

struct Level {
  int totalPassengers = 1;
  float pickDist = 100;  // pickup points inside this radius of the car are preferred
  float dropDist = 150;  // the same for drop-off points
  std::vector<Passenger> passengers;  // built anew at each start
};

class TaxiMissionController : public Component {
  TARVELO_COMPONENT(TaxiMissionController)
 public:
  static SingleInstance<TaxiMissionController> ins;

  int levelIndex = 0;
  int passengerIndex = 0;
  std::vector<Level> taxiLevels;
  Handle<GameObject> currentLevelObj;
  // Every pickup and drop-off point of the city. A point's zone is tagged "Pick" or "Drop";
  // its first child is where the passenger stands.
  std::vector<Handle<Transform>> pickPoints;
  std::vector<Handle<Transform>> dropPoints;
  // The points still free in the running level, and those inside the radius at the last choice.
  std::vector<Handle<Transform>> pickPointsLevel;
  std::vector<Handle<Transform>> dropPointsLevel;
  std::vector<Handle<Transform>> rangedPickPoints;
  std::vector<Handle<Transform>> rangedDropPoints;
  Handle<GameObject> npcPassenger;
  Handle<Animator> npcPassengerAnim;
  Handle<GameObject> fader;       // hides itself
  Handle<GameObject> arrow;
  Handle<GameObject> imgParking;  // the stop indicator
  Handle<Image> imgParkFill;
  Handle<DirectionArrow> dirArrow;
  bool CanTaxiMissionStart = true;

  void OnCreated() override;
  void OnFirstFrame() override;

  void InitLevel();
  void PreLevelStart();
  void PassengerPick();
  void RideComplete();
  void PassengerDrop() { RideComplete(); }
  void MissionAbort();
  void RandomNPC();

  // The level being played, null when the scene lists none.
  Level* CurrentLevel();
  // The player's car as the open world drives it now (a dealer sale changes it).
  static Transform* CurrentPlayer();

  // Takes a point out of `available`: one drawn among those strictly inside `radius` of
  // `from` (left in `ranged`, minus the one taken), else the nearest. `available` is left
  // sorted by distance, ties in their old order. Null when nothing is available.
  static Transform* ChoosePoint(std::vector<Handle<Transform>>& available, std::vector<Handle<Transform>>& ranged,
                                const glm::vec3& from, float radius);

  // For the HUD's tests: the ride moves still waiting.
  bool HasPendingMoves() const { return !rideRoutines_->empty(); }

 private:
  void InitPassengerPickup(float time);
  void InitPassengerDrop();
  void MissionComplete();
  // A level run out of points takes them all again, but those shown now.
  static void Refill(std::vector<Handle<Transform>>& available, const std::vector<Handle<Transform>>& scene);
  Passenger* CurrentPassenger();
  void Place(Transform& stand);
  // The passenger's pending moves, made now; then nothing of the ride is left waiting.
  void FlushPendingMoves();
  void CancelRide();
  void TrackRide(RoutineId id);
  Routine ChangeCustomerPos(Handle<Transform> pos, float t);
  Routine NewLookAfter(float t);
  Routine PassengerSitInCar();
  Routine PassengerStateAfterTime(float time, bool state);
  Routine TaxiMissionStart();

  Fresh<std::vector<RoutineId>> rideRoutines_;
  Fresh<Handle<Transform>> pendingStand_;
  Fresh<bool> pendingLook_;
};

}  // namespace tarvelo
