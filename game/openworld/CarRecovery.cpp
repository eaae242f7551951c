/*
 * Watches one car per frame and moves it to the road once it is too low, or has been in water or
 * tipped over for long enough. OnFrame picks the car and runs the two timers; PutBack searches the
 * lanes and teleports it. Both timers restart after an attempt, even a failed one, so a sunk or
 * flipped car waits the full time again before the next try.
 */
#include "game/openworld/CarRecovery.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/career/GameHandler.h"
#include "game/openworld/GameController.h"
#include "kits/traffic/RoadGraph.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

void CarRecovery::OnFrame() {
  GameObject* target = car.Get();
  if (!target) {
    GameController* world = GameController::ins.Get();
    target = world ? world->currentPlayer.Get() : nullptr;
  }
  if (!target && GameHandler::ins) target = GameHandler::ins->currentPlayerCar.Get();
  if (!target || !target->activeInHierarchy()) return;
  // A frozen car (paused, a menu or a result screen up) is where the game wants it.
  const auto* body = target->GetComponent<Rigidbody>();
  // Returning here leaves both timers as they stand, so they resume where they stopped once the
  // car is released.
  if (body && body->constraints == RigidbodyConstraints::FreezeAll) return;
  const float dt = Time::DeltaTime();
  const Transform& t = target->transform();
  const glm::vec3 at = t.Position();
  inWater_ = at.y < waterHeight ? inWater_ + dt : 0.0f;
  const auto* kit = target->GetComponent<VehicleController>();
  // An up vector with y below 0.3 means a tilt of more than about 72 degrees.
  const bool upsideDown = t.Up().y < 0.3f && (!kit || kit->speed < 5);
  flipped_ = upsideDown ? flipped_ + dt : 0.0f;
  if (at.y < lowestHeight || inWater_ >= sunkTime || flipped_ >= flippedTime) {
    if (!PutBack(*target)) Log::Warn("CarRecovery: no road to put the car back on");
    inWater_ = 0.0f;
    flipped_ = 0.0f;
  }
}

bool CarRecovery::PutBack(GameObject& target) {
  const RoadGraph* graph = roads.Get();
  if (!graph || !graph->Built()) return false;
  const glm::vec3 from = target.transform().Position();
  float best = std::numeric_limits<float>::max();
  glm::vec3 point(0.0f), along(0, 0, 1);
  for (int lane = 0; lane < static_cast<int>(graph->lanes.size()); ++lane) {
    if (!graph->LaneUsable(lane)) continue;
    const RoadPiece piece{lane, -1};
    const float s = graph->Project(piece, from);
    const glm::vec3 p = graph->PointAt(piece, s);
    // Height is ignored, so a car far below the world still finds the lane nearest on the map.
    // Squared distance is enough for comparing.
    const glm::vec2 flat(p.x - from.x, p.z - from.z);
    const float d = glm::dot(flat, flat);
    if (d < best) {
      best = d;
      point = p;
      along = graph->DirectionAt(piece, s);
    }
  }
  if (best == std::numeric_limits<float>::max()) return false;
  // Yaw is measured from +z: a lane along +x gives 90 degrees.
  const float yaw = std::atan2(along.x, along.z);
  Physics::Teleport(target, point + glm::vec3(0, 1, 0), glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  // Stood on its wheels on the road there.
  if (auto* kit = target.GetComponent<VehicleController>()) kit->ManualReset();
  return true;
}

TARVELO_REGISTER(CarRecovery) { TARVELO_FIELDS(roads, car, lowestHeight, waterHeight, sunkTime, flippedTime); }

}  // namespace tarvelo
