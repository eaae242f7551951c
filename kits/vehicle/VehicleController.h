#pragma once
// A drivable car on Bullet's raycast vehicle: the chassis is the Rigidbody of the same object
// (with its colliders), the wheels are rays with springs.
//
// Each physics step the car reads its driver (the player's driving input, or what an AI or a
// test hands it), turns it into engine force, brakes and steering under the handling preset,
// adds its helpers (stability, drift, anti-roll, downforce, a hold against creeping on slopes)
// and lets Bullet's vehicle push the body inside the world step. Each frame the wheel models,
// the steering-wheel node and the fuel follow.
//
// Wheels come in a fixed order: front left, front right, rear left, rear right.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneEvent.h"
#include "engine/input/DrivingInput.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/VehicleWheel.h"

class btRaycastVehicle;
class btRigidBody;

namespace tarvelo {

struct HandlingPreset;
struct Collision;
struct VehicleState;

enum class DriveType { FrontWheels = 0, RearWheels = 1, AllWheels = 2 };
// Player: the driving input of the game (keys, gamepad, on-screen controls).
// External: whatever SetInput was last given (AI cars, tests, replays).
enum class VehicleInputSource { Player = 0, External = 1 };

class VehicleController : public Component {
  TARVELO_COMPONENT(VehicleController)

 public:
  static constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;

  std::vector<VehicleWheel> wheels;
  Handle<Transform> steeringWheel;   // turns about its own z with the steering
  float steeringWheelAngle = 270;    // degrees at full lock

  DriveType driveType = DriveType::RearWheels;
  float engineForce = 7500;   // newtons at the driven wheels together, at low speed
  float maxSpeed = 190;       // km/h, forward
  float reverseSpeed = 35;    // km/h
  float brakeForce = 11000;   // newtons over all four wheels
  float handbrakeForce = 6000;  // newtons over the rear wheels
  // Spring rate per unit of car mass; 0 sets it so the car sits with half its travel used.
  float suspensionStiffness = 0;
  float suspensionDamping = 0.45f;  // share of critical damping
  float antiRoll = 0.6f;            // 0..1, how much of the side-to-side difference an axle resists
  uint32_t wheelLayerMask = 0xFFFFFFFFu;  // what the wheels stand on
  int handlingPreset = -1;          // -1 follows the kit's setting

  VehicleInputSource inputSource = VehicleInputSource::Player;
  bool canControl = true;     // off: the car ignores its driver and rolls to a stop
  bool engineRunning = true;

  bool useFuelConsumption = false;
  float fuelTank = 60;          // litres
  float fuelTankCapacity = 60;
  float idleFuelUse = 0.01f;    // litres per second with the engine running
  float throttleFuelUse = 0.12f;  // extra litres per second at full throttle

  // Kit damage, 0..100, from hard knocks: dents the body until repaired.
  float damage = 0;
  bool repaired = true;
  bool repairNow = false;       // the repair request Repair() acts on
  float damageSpeed = 4;        // m/s of impact before anything dents
  float damagePerSpeed = 4;     // damage per m/s above it
  float maxDent = 0.12f;        // metres a body part can be pushed in
  float dentRadius = 1.2f;      // metres around the impact
  // Runs on every knock hard enough to dent the car (what the game binds its damage to).
  SceneEvent<> onCrash;

  // ---- Read each step ----
  float speed = 0;              // km/h, always >= 0
  DriveInput input;             // what the car is doing with its controls now
  float slipAngle = 0;          // degrees between heading and path, + sliding to the right

  // ---- Operations ----
  void StartEngine();
  void StopEngine();
  void SetCanControl(bool on) { canControl = on; }
  void SetUseFuelConsumption(bool on) { useFuelConsumption = on; }
  void FillFuelTank() { fuelTank = fuelTankCapacity; }
  // Undoes the dents and the damage when a repair was requested.
  void Repair();
  // Sets the car upright where it stands, facing its heading, at rest.
  void ManualReset();
  // For VehicleInputSource::External.
  void SetInput(const DriveInput& in) { externalInput_ = in; }

  bool IsGrounded() const;  // any wheel on the ground
  int GroundedWheels() const;
  float ForwardSpeed() const;  // km/h, negative backwards
  VehicleWheel& FrontLeftWheel() { return wheels.at(kFrontLeft); }
  VehicleWheel& FrontRightWheel() { return wheels.at(kFrontRight); }
  VehicleWheel& RearLeftWheel() { return wheels.at(kRearLeft); }
  VehicleWheel& RearRightWheel() { return wheels.at(kRearRight); }
  // Customisation: both wheels of an axle at once.
  void SetFrontSuspensionDistances(float distance);
  void SetRearSuspensionDistances(float distance);
  void SetFrontCambers(float degrees);
  void SetRearCambers(float degrees);

  const HandlingPreset& Handling() const;
  Rigidbody* body() const { return body_.Get(); }
  btRaycastVehicle* BulletVehicle() const;

  // Out of line only because the simulation state is a type of the .cpp; the copy is the default.
  VehicleController();
  VehicleController(const VehicleController& other);
  ~VehicleController() override;

  void OnCreated() override;
  void OnActivated() override;
  void OnDeactivated() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;

  // Called by the kit's world action inside the world step.
  void UpdateVehicle(float dt);

 private:
  DriveInput ReadDriver() const;
  bool EnsureVehicle();
  void DropVehicle();
  void ApplyControls(const DriveInput& in, const HandlingPreset& p, float dt);
  void ApplyHelpers(const DriveInput& in, const HandlingPreset& p, float dt);
  void UpdateModels();
  void Dent(const glm::vec3& worldPoint, const glm::vec3& normal, float amount);

  // The simulation's own state (Bullet's vehicle, the wheel looks, the parts that dent), made on
  // first use; a copy builds its own.
  VehicleState& State();

  Handle<Rigidbody> body_;
  // Running state a copy starts without: what the last driver handed over, the eased steering.
  Fresh<DriveInput> externalInput_;
  Fresh<float> steer_;  // smoothed steering, -1..1
  Fresh<std::unique_ptr<VehicleState>> state_;
};

}  // namespace tarvelo
