#include "kits/traffic/AiTrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/AiCarController.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

std::unique_ptr<TrafficDriver> AiTrafficDriver::For(GameObject& car) {
  AiCarController* ai = car.GetComponentInChildren<AiCarController>(true);
  if (!ai) {
    // A drivable car without a driver of its own: it would answer the player's controls.
    VehicleController* vehicle = car.GetComponentInChildren<VehicleController>(true);
    if (!vehicle) return nullptr;
    ai = vehicle->gameObject().AddComponent<AiCarController>();
  }
  return std::make_unique<AiTrafficDriver>(*ai, car);
}

AiTrafficDriver::AiTrafficDriver(AiCarController& ai, GameObject& car) : ai_(ai), car_(car) {
  // The point it chases rides along in the car's own subtree, so it goes with the car.
  if (Scene* scene = car.scene()) {
    GameObject* aim = scene->Create("Traffic Aim", &car);
    aim->transform().SetPosition(car.transform().Position() + car.transform().Forward() * 5.0f);
    aim_ = &aim->transform();
  }
  ai.driveMode = AiDriveMode::ChaseTarget;
  ai.target = aim_;
  ai.targetSpeed = 0;
  // The traffic plans the distances to cars and the player itself; the controller's own
  // stand-off would stop it braking (and let it roll on) well before the traffic's stop.
  ai.stopDistance = std::min(ai.stopDistance, 1.0f);
}

void AiTrafficDriver::Drive(const glm::vec3& aim, float speed) {
  if (Transform* t = aim_.Get()) t->SetPosition(aim);
  AiCarController* ai = ai_.Get();
  if (!ai) return;
  VehicleController* vehicle = ai->car();
  if (speed < 0.3f && vehicle) {
    // Told to stand: the controller would let the brake up near what is ahead, and the kit
    // reverses on the next press after a standstill. The traffic holds the brake itself.
    if (ai->enabled()) ai->SetEnabled(false);
    vehicle->inputSource = VehicleInputSource::External;
    DriveInput hold;
    hold.brake = 1;
    vehicle->SetInput(hold);
    return;
  }
  if (!ai->enabled()) ai->SetEnabled(true);
  ai->driveMode = AiDriveMode::ChaseTarget;
  ai->target = aim_;
  // The controller brakes only when well over its target: an overshoot is asked back harder.
  const float now = Speed();
  ai->targetSpeed = std::max(0.0f, speed - 2.0f * std::max(0.0f, now - speed)) * 3.6f;  // km/h
}

float AiTrafficDriver::Speed() const {
  AiCarController* ai = ai_.Get();
  if (VehicleController* v = ai ? ai->car() : nullptr) return v->ForwardSpeed() / 3.6f;
  GameObject* car = car_.Get();
  Rigidbody* rb = car ? car->GetComponent<Rigidbody>() : nullptr;
  return rb ? glm::dot(rb->velocity(), car->transform().Forward()) : 0.0f;
}

float AiTrafficDriver::RideHeight() const {
  GameObject* car = car_.Get();
  VehicleController* v = car ? car->GetComponentInChildren<VehicleController>(true) : nullptr;
  if (!v) return 0.0f;
  // As the kit stands a car up: the lowest tyre on the road.
  Transform& t = car->transform();
  const glm::quat inv = glm::inverse(t.Rotation());
  float height = 0;
  for (const VehicleWheel& w : v->wheels) {
    const glm::vec3 at = w.wheelModel ? inv * (w.wheelModel->Position() - t.Position()) : w.position;
    height = std::max(height, w.radius - at.y);
  }
  return height;
}

void AiTrafficDriver::Placed(float speed) {
  GameObject* car = car_.Get();
  if (!car) return;
  if (Rigidbody* rb = car->GetComponent<Rigidbody>()) {
    rb->SetVelocity(car->transform().Forward() * speed);
    rb->SetAngularVelocity(glm::vec3(0.0f));
  }
}

}  // namespace tarvelo
