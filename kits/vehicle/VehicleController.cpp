#include "kits/vehicle/VehicleController.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "kits/vehicle/HandlingPreset.h"
#include "kits/vehicle/VehicleSettings.h"

namespace tarvelo {
// Wheel rays see what a ray cast with the car's mask sees, never the car itself or triggers.
// Named outside the file's own namespace: VehicleState below holds one.
struct WheelRaycaster : btVehicleRaycaster {
  QueryFilter filter;

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return AcceptBody(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), filter);
    }
    const QueryFilter& filter;
  };

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback cb(from, to, filter);
    PhysicsWorld::Get().Bullet().rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* hit = btRigidBody::upcast(cb.m_collisionObject);
    if (!hit || !hit->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(hit);
  }
};

namespace {

constexpr float kKmh = 3.6f;
constexpr glm::vec3 kUp{0, 1, 0};

// One Bullet action runs every car's vehicle inside the world step, in the order the cars
// became active. A car whose chassis was rebuilt since its vehicle was made sits the step out
// (its vehicle points at a body that is gone) and rebuilds before the next one.
class VehicleAction : public btActionInterface {
 public:
  // Never destroyed: cars held by template libraries are destroyed at exit after function
  // statics, and each takes itself off the list.
  static VehicleAction& Get() {
    static VehicleAction* action = new VehicleAction;
    return *action;
  }
  void Add(VehicleController* c) {
    if (std::find(cars_.begin(), cars_.end(), c) == cars_.end()) cars_.push_back(c);
  }
  void Remove(VehicleController* c) { std::erase(cars_, c); }
  // Puts the action into the current Bullet world (it is rebuilt when the runtime resets).
  void Attach() {
    PhysicsWorld& pw = PhysicsWorld::Get();
    if (generation_ == pw.Generation()) return;
    pw.Bullet().addAction(this);
    generation_ = pw.Generation();
  }
  void updateAction(btCollisionWorld*, btScalar dt) override {
    for (size_t i = 0; i < cars_.size(); ++i) cars_[i]->UpdateVehicle(dt);
  }
  void debugDraw(btIDebugDraw*) override {}

 private:
  std::vector<VehicleController*> cars_;
  uint64_t generation_ = 0;
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float MoveTowards(float from, float to, float maxStep) {
  if (std::fabs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

struct VehicleState {
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRigidBody* chassis = nullptr;
  uint64_t generation = 0;
  float stiffness = 0;
  std::vector<glm::vec3> connection;  // top of each suspension, car space (unscaled)
  glm::quat steeringWheelRotation{1, 0, 0, 0};
  bool reverseArmed = false;
  bool reversing = false;
  float lastSlip = 0;  // radians, the step before
  bool drifting = false;
  // The chassis as this step found it.
  glm::quat rot{1, 0, 0, 0};
  glm::vec3 velocity{0.0f}, angular{0.0f}, centre{0.0f};
  float forwardKmh = 0;
  int grounded = 0;
  // Per wheel model: the camber lean, kept until the camber changes.
  struct Look {
    float camber = 1e9f;
    glm::quat lean{1, 0, 0, 0};
    bool plainModel = false;  // authored square to the car
  };
  std::vector<Look> looks;
  struct Part {
    Handle<Transform> node;
    glm::vec3 rest{0.0f};
  };
  std::vector<Part> parts;
};

VehicleController::VehicleController() = default;
VehicleController::VehicleController(const VehicleController&) = default;

VehicleController::~VehicleController() {
  VehicleAction::Get().Remove(this);
  DropVehicle();
}

btRaycastVehicle* VehicleController::BulletVehicle() const {
  const VehicleState* s = state_->get();
  return s ? s->vehicle.get() : nullptr;
}

VehicleState& VehicleController::State() {
  if (!*state_) state_ = std::make_unique<VehicleState>();
  return **state_;
}

const HandlingPreset& VehicleController::Handling() const {
  return HandlingPreset::Get(handlingPreset >= 0 ? handlingPreset : VehicleSettings::Get().handlingPreset);
}

// ---- lifecycle ----

void VehicleController::OnCreated() {
  body_ = gameObject().GetComponent<Rigidbody>();
  Transform& root = transform();
  const glm::quat inv = glm::inverse(root.Rotation());
  const glm::vec3 origin = root.Position();
  for (VehicleWheel& w : wheels) {
    if (Transform* m = w.wheelModel.Get()) {
      w.anchor = inv * (m->Position() - origin);
      w.modelRotation = inv * m->Rotation();
    } else {
      w.anchor = w.position;
    }
    w.authoredTravel = std::max(w.suspensionDistance, 0.01f);
  }
  if (Transform* sw = steeringWheel.Get()) State().steeringWheelRotation = sw->LocalRotation();
  // Body parts that can dent: every drawn part that is not a wheel or the steering wheel.
  auto excluded = [&](Transform& t) {
    for (VehicleWheel& w : wheels) {
      if (w.wheelModel && (&t == w.wheelModel.Get() || t.IsChildOf(*w.wheelModel.Get()))) return true;
    }
    return steeringWheel && (&t == steeringWheel.Get() || t.IsChildOf(*steeringWheel.Get()));
  };
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    Transform& t = r->transform();
    if (&t == &root || excluded(t)) continue;
    State().parts.push_back({&t, t.LocalPosition()});
  }
}

void VehicleController::OnActivated() {
  if (!body_) body_ = gameObject().GetComponent<Rigidbody>();
  VehicleAction::Get().Add(this);
  State().reverseArmed = false;
}

void VehicleController::OnDeactivated() {
  VehicleAction::Get().Remove(this);
  DropVehicle();
}

void VehicleController::DropVehicle() {
  // The chassis may be gone already: the vehicle does not touch it on the way out.
  VehicleState* s = state_->get();
  if (!s) return;
  s->vehicle.reset();
  s->raycaster.reset();
  s->chassis = nullptr;
}

bool VehicleController::EnsureVehicle() {
  VehicleState& s = State();
  Rigidbody* rb = body_.Get();
  PhysicsWorld& pw = PhysicsWorld::Get();
  // The usual case, every step of every car: nothing to rebuild.
  if (s.vehicle && rb && !rb->isKinematic && rb->link->body && !pw.InStep() && s.generation == pw.Generation()) {
    pw.Flush();
    if (rb->link->body && rb->link->body->object.get() == s.chassis && rb->isActiveAndEnabled()) return true;
  }
  if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic || wheels.empty()) {
    DropVehicle();
    return false;
  }
  btRigidBody* chassis = rb->BulletBody();
  if (!chassis || !rb->link->body) {
    DropVehicle();
    return false;
  }
  VehicleAction::Get().Attach();
  if (s.vehicle && s.chassis == chassis && s.generation == pw.Generation()) return true;
  DropVehicle();

  const float g = glm::length(Physics::Gravity());
  const float n = static_cast<float>(wheels.size());
  float meanTravel = 0;
  for (const VehicleWheel& w : wheels) meanTravel += w.authoredTravel;
  meanTravel /= n;
  // Half the travel used at rest, unless the car names its own rate.
  s.stiffness = suspensionStiffness > 0 ? suspensionStiffness : 2.0f * g / (n * meanTravel);
  const float restCompression = g / (n * s.stiffness);
  const float critical = 2.0f * std::sqrt(s.stiffness / n);

  s.raycaster = std::make_unique<WheelRaycaster>();
  s.raycaster->filter = QueryFilter{wheelLayerMask, false, nullptr, rb->link->body};
  btRaycastVehicle::btVehicleTuning tuning;
  s.vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, s.raycaster.get());
  s.vehicle->setCoordinateSystem(0, 1, 2);
  chassis->setActivationState(DISABLE_DEACTIVATION);
  s.connection.clear();
  const float mass = std::max(rb->mass, 1e-3f);
  for (size_t i = 0; i < wheels.size(); ++i) {
    const VehicleWheel& w = wheels[i];
    // The top of the suspension sits so the wheel rests at its authored place with the travel
    // it was built with; changing the travel later raises or lowers the car.
    const glm::vec3 top = w.anchor + kUp * std::max(w.authoredTravel - restCompression, 0.0f);
    s.connection.push_back(top);
    btWheelInfo& info = s.vehicle->addWheel(ToBt(top - rb->centerOfMass), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            w.suspensionDistance, w.radius, tuning, i < 2);
    info.m_suspensionStiffness = s.stiffness;
    info.m_wheelsDampingCompression = suspensionDamping * critical;
    info.m_wheelsDampingRelaxation = std::min(1.0f, suspensionDamping * 1.5f) * critical;
    info.m_maxSuspensionForce = mass * g * 8;
  }
  s.vehicle->resetSuspension();
  s.looks.assign(wheels.size(), {});
  s.chassis = chassis;
  s.generation = pw.Generation();
  return true;
}

// ---- driving ----

DriveInput VehicleController::ReadDriver() const {
  if (!canControl) return {};
  if (inputSource == VehicleInputSource::External) return externalInput_;
  if (VehicleSettings::Get().controllerType == InputControllerType::Keyboard) {
    // Keys and gamepad only; the on-screen controls do not count.
    DriveInput in;
    const GamepadState& pad = Input::Gamepad();
    const bool swapped = DrivingInput::TriggersSwapped();
    const float vertical = Input::GetAxis("Vertical");
    in.steer = std::clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f);
    in.throttle = Clamp01(std::max(Input::TriggerPart(swapped ? pad.leftTrigger : pad.rightTrigger), vertical));
    in.brake = Clamp01(std::max(Input::TriggerPart(swapped ? pad.rightTrigger : pad.leftTrigger), -vertical));
    in.handbrake = Bindings::Held(BoundAction::Handbrake);
    return in;
  }
  return DrivingInput::Read();
}

float VehicleController::ForwardSpeed() const {
  const Rigidbody* rb = body_.Get();
  if (!rb) return 0;
  return glm::dot(rb->velocity(), rb->rotation() * glm::vec3(0, 0, 1)) * kKmh;
}

bool VehicleController::IsGrounded() const { return GroundedWheels() > 0; }

int VehicleController::GroundedWheels() const {
  int n = 0;
  for (const VehicleWheel& w : wheels) n += w.isGrounded ? 1 : 0;
  return n;
}

void VehicleController::OnPhysicsStep() {
  if (!EnsureVehicle()) return;
  VehicleState& s = State();
  const float dt = Time::FixedDeltaTime();
  const HandlingPreset& p = Handling();
  // Read straight from the chassis once: this runs for every car every step.
  const btRigidBody& ch = *s.chassis;
  const btTransform& pose = ch.getCenterOfMassTransform();
  s.rot = ToGlm(pose.getRotation());
  s.velocity = ToGlm(ch.getLinearVelocity());
  s.angular = ToGlm(ch.getAngularVelocity());
  s.centre = ToGlm(pose.getOrigin());
  s.grounded = GroundedWheels();
  const glm::vec3 fwd = s.rot * glm::vec3(0, 0, 1), right = s.rot * glm::vec3(1, 0, 0);
  const float vf = glm::dot(s.velocity, fwd), vr = glm::dot(s.velocity, right);
  s.forwardKmh = vf * kKmh;
  const float vlen = glm::length(s.velocity);
  // Along the ground: the springs' bounce (and a step's worth of gravity at rest) is no speed.
  const glm::vec3 up = s.rot * kUp;
  speed = glm::length(s.velocity - up * glm::dot(s.velocity, up)) * kKmh;
  slipAngle = vlen > 2.0f ? glm::degrees(std::atan2(vr, std::fabs(vf))) : 0.0f;

  input = ReadDriver();
  if (!engineRunning) input.throttle = 0;
  if (useFuelConsumption && engineRunning) {
    fuelTank -= (idleFuelUse + throttleFuelUse * input.throttle) * dt;
    if (fuelTank <= 0) {
      fuelTank = 0;
      engineRunning = false;
    }
  }
  ApplyControls(input, p, dt);
  ApplyHelpers(input, p, dt);
}

void VehicleController::ApplyControls(const DriveInput& in, const HandlingPreset& p, float dt) {
  VehicleState& s = State();
  btRaycastVehicle& veh = *s.vehicle;
  const float fwdKmh = s.forwardKmh;
  const float absKmh = std::fabs(fwdKmh);

  // Steering: the lock narrows with speed; the drift help steers into the slide.
  const float lock = p.steerAngleLow + (p.steerAngleHigh - p.steerAngleLow) * Clamp01(absKmh / std::max(p.steerFadeSpeed, 1.0f));
  steer_ = MoveTowards(steer_, std::clamp(in.steer, -1.0f, 1.0f), p.steerSpeed * dt);
  float angleDeg = steer_ * lock;
  if (p.driftHelp > 0 && s.grounded >= 2 && absKmh > 15) {
    // Into a slide the help turns the front wheels along the car's path (counter-steer), with
    // a little of the driver's steering on top to carry the turn on.
    const float share = p.driftHelp * Clamp01((std::fabs(slipAngle) - 3.0f) / 10.0f);
    angleDeg += share * ((slipAngle + steer_ * 12.0f) - angleDeg);
  }
  angleDeg = std::clamp(angleDeg, -lock, lock);
  const float angle = glm::radians(angleDeg);
  for (int i = 0; i < static_cast<int>(wheels.size()) && i < 2; ++i) {
    veh.setSteeringValue(angle, i);
    wheels[static_cast<size_t>(i)].steerAngle = glm::degrees(angle);
  }

  // Brake pedal: brakes while rolling forward; pressed again once stopped it reverses.
  const bool stopped = absKmh < 1.5f;
  if (in.brake < 0.05f) {
    s.reversing = false;
    if (stopped || fwdKmh < 0) s.reverseArmed = true;
  } else if (s.reverseArmed && (stopped || fwdKmh < 0) && in.throttle < 0.05f) {
    s.reversing = true;
  }
  if (fwdKmh > 3) s.reverseArmed = false;

  float drive = 0;      // newtons, all driven wheels together
  float brake = 0;      // newtons, all wheels together
  if (s.reversing && engineRunning) {
    if (fwdKmh > -reverseSpeed) drive = -in.brake * engineForce * 0.6f;
  } else {
    brake = in.brake * brakeForce;
    if (in.throttle > 0 && brake <= 0 && fwdKmh < maxSpeed) {
      const float share = Clamp01(fwdKmh / std::max(maxSpeed, 1.0f));
      drive = in.throttle * engineForce * (1.0f - share * share * share);
    }
  }
  if (!canControl) brake = 0.3f * brakeForce;
  if (drive == 0) {
    // Coasting: Bullet's brake is a friction that stops the wheel's roll and no more, so a
    // small one also brings the car to rest instead of leaving it creeping.
    const float weight = std::max(body_->mass, 1e-3f) * 9.81f;
    float coast = rollingResistance * weight;
    if (engineRunning && !s.reversing && fwdKmh > 0.5f && in.throttle < 0.05f) coast += engineBraking * weight;
    brake = std::max(brake, coast);
  }

  const bool fwdDriven = driveType != DriveType::RearWheels;
  const bool rearDriven = driveType != DriveType::FrontWheels;
  const int drivenCount = (fwdDriven ? 2 : 0) + (rearDriven ? 2 : 0);
  const float n = static_cast<float>(wheels.size());
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    const bool front = i < 2;
    const bool driven = front ? fwdDriven : rearDriven;
    float wheelBrake = brake / n;
    float grip = front ? p.frontGrip : p.rearGrip;
    if (!front && in.handbrake) {
      wheelBrake += handbrakeForce * 0.5f;
      grip *= p.handbrakeGrip;
    }
    // Bullet ignores a wheel's brake while it has engine force.
    const float force = driven && wheelBrake <= 0 ? drive / static_cast<float>(drivenCount) : 0.0f;
    veh.applyEngineForce(force, i);
    veh.setBrake(wheelBrake * dt, i);  // Bullet takes the brake as an impulse per step
    btWheelInfo& info = veh.getWheelInfo(i);
    info.m_frictionSlip = grip;
    info.m_rollInfluence = p.rollInfluence;
    const VehicleWheel& w = wheels[static_cast<size_t>(i)];
    info.m_wheelsRadius = std::max(w.radius, 0.01f);
    info.m_suspensionRestLength1 = std::max(w.suspensionDistance, 0.0f);
    info.m_maxSuspensionTravelCm = std::max(w.suspensionDistance, 0.01f) * 100.0f;
  }
}

void VehicleController::ApplyHelpers(const DriveInput& in, const HandlingPreset& p, float dt) {
  VehicleState& s = State();
  btRigidBody& ch = *s.chassis;
  const float mass = std::max(body_->mass, 1e-3f);
  const glm::quat q = s.rot;
  const glm::vec3 up = q * kUp, fwd = q * glm::vec3(0, 0, 1), right = q * glm::vec3(1, 0, 0);
  const glm::vec3 v = s.velocity;
  const float vlen = glm::length(v);
  const int grounded = s.grounded;
  glm::vec3 force(0.0f);

  // Downforce and air drag.
  force -= up * (p.downforce * vlen * vlen);
  force -= v * (0.4f * vlen);

  // Anti-roll: each axle resists one side sinking more than the other.
  const btMatrix3x3& basis = ch.getCenterOfMassTransform().getBasis();
  for (size_t axle = 0; axle + 1 < wheels.size() && axle < 4; axle += 2) {
    const VehicleWheel& l = wheels[axle];
    const VehicleWheel& r = wheels[axle + 1];
    if (!l.isGrounded || !r.isGrounded) continue;
    const float diff = (l.compression - r.compression) * antiRoll * mass * 9.81f * 0.5f;
    if (std::fabs(diff) < 1.0f) continue;  // under a newton: not worth the push
    // At the tops of the two springs, as the chassis stands now.
    const btVector3 push = ToBt(up * diff);
    ch.applyForce(push, basis * s.vehicle->getWheelInfo(static_cast<int>(axle)).m_chassisConnectionPointCS);
    ch.applyForce(-push, basis * s.vehicle->getWheelInfo(static_cast<int>(axle + 1)).m_chassisConnectionPointCS);
  }

  const float fwdSpeed = glm::dot(v, fwd);
  const glm::vec3 w = s.angular;
  const float yawRate = glm::dot(w, up);
  float yawChange = 0;
  if (grounded >= 3 && vlen > 1.5f && p.stabilityHelp > 0) {
    // Stability help: the yaw rate the steering asks for, no more than the grip allows.
    const float wheelbase = wheels.size() >= 4 ? std::max(glm::length(wheels[0].anchor - wheels[2].anchor), 0.5f) : 2.5f;
    const float steerRad = glm::radians(wheels.empty() ? 0.0f : wheels[0].steerAngle);
    float wanted = fwdSpeed * std::tan(steerRad) / wheelbase;
    const float limit = std::min(p.frontGrip, p.rearGrip) * 9.81f / std::max(vlen, 1.0f);
    wanted = std::clamp(wanted, -limit, limit);
    yawChange += (wanted - yawRate) * Clamp01(p.stabilityHelp * 10.0f * dt);
  }
  const float slipRad = glm::radians(slipAngle);
  const float slipRate = (slipRad - s.lastSlip) / std::max(dt, 1e-4f);
  s.lastSlip = slipRad;
  if (grounded >= 2 && vlen > 4 && p.driftHelp > 0) {
    // Drift help. Once the tail is out under power, the yaw is steered so the slide settles at
    // three fifths of the largest angle, to the side the driver steers; the slide is also
    // carried along its path so it does not scrub the speed away. Yawing right moves the path
    // to the left of the nose, so the slip falls as the yaw rate rises.
    const bool sliding = std::fabs(slipAngle) > 8 && in.throttle > 0.3f;
    s.drifting = sliding || (s.drifting && in.throttle > 0.2f && std::fabs(slipAngle) > 4 && vlen > 4);
    if (s.drifting) {
      const float steerSide = std::fabs(steer_) > 0.1f ? (steer_ > 0 ? 1.0f : -1.0f) : (slipAngle < 0 ? 1.0f : -1.0f);
      const float wanted = -steerSide * glm::radians(p.maxDriftAngle) * 0.6f;
      yawChange += p.driftHelp * (0.5f * (slipRad - wanted) + 0.2f * slipRate);
      const float slide = std::sin(std::fabs(slipRad));
      force += (v / vlen) * (p.driftHelp * in.throttle * mass * 9.81f * 1.2f * slide);
    }
  } else {
    s.drifting = false;
  }
  if (yawChange != 0) ch.setAngularVelocity(ToBt(w + up * yawChange) * ch.getAngularFactor());

  // Hold against creeping: at a crawl with no throttle, gravity along the ground is cancelled
  // sideways always, and along the car too while a brake is held.
  if (grounded >= 3 && vlen < 1.0f && in.throttle < 0.05f && !s.reversing) {
    glm::vec3 normal(0.0f);
    for (const VehicleWheel& wh : wheels) {
      if (wh.isGrounded) normal += wh.contactNormal;
    }
    normal = glm::normalize(normal);
    const glm::vec3 g = Physics::Gravity();
    const glm::vec3 along = g - normal * glm::dot(g, normal);
    force -= right * (mass * glm::dot(along, right));
    if (in.brake > 0.05f || in.handbrake || !canControl) force -= fwd * (mass * glm::dot(along, fwd));
  }
  ch.applyCentralForce(ToBt(force));
}

void VehicleController::UpdateVehicle(float dt) {
  VehicleState& s = State();
  Rigidbody* rb = body_.Get();
  if (!s.vehicle || !rb || !rb->link->body || rb->link->body->object.get() != s.chassis) return;
  btRaycastVehicle& veh = *s.vehicle;
  veh.updateVehicle(dt);
  for (int i = 0; i < veh.getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
    const btWheelInfo& info = veh.getWheelInfo(i);
    VehicleWheel& w = wheels[static_cast<size_t>(i)];
    w.isGrounded = info.m_raycastInfo.m_isInContact;
    const float rest = std::max(info.m_suspensionRestLength1, 1e-3f);
    w.compression = w.isGrounded ? Clamp01(1.0f - info.m_raycastInfo.m_suspensionLength / rest) : 0.0f;
    w.wheelSlip = w.isGrounded ? Clamp01(1.0f - info.m_skidInfo) : 0.0f;
    w.sideSlip = w.isGrounded ? s.chassis->getVelocityInLocalPoint(info.m_raycastInfo.m_contactPointWS -
                                                                   s.chassis->getCenterOfMassPosition())
                                    .dot(info.m_raycastInfo.m_wheelAxleWS)
                              : 0.0f;
    w.contactPoint = ToGlm(info.m_raycastInfo.m_contactPointWS);
    w.contactNormal = w.isGrounded ? ToGlm(info.m_raycastInfo.m_contactNormalWS) : kUp;
    w.spin = info.m_rotation;
  }
}

// ---- every frame: models, steering wheel ----

void VehicleController::OnFrame() { UpdateModels(); }

void VehicleController::UpdateModels() {
  VehicleState& s = State();
  if (!s.vehicle) return;
  Transform& root = transform();
  const glm::vec3 rootScale = root.LocalScale();
  const glm::mat4& rootWorld = root.LocalToWorld();
  for (int i = 0; i < s.vehicle->getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
    VehicleWheel& w = wheels[static_cast<size_t>(i)];
    Transform* model = w.wheelModel.Get();
    if (!model) continue;
    const btWheelInfo& info = s.vehicle->getWheelInfo(i);
    const float length = w.isGrounded ? info.m_raycastInfo.m_suspensionLength : info.m_suspensionRestLength1;
    const glm::vec3 centre = s.connection[static_cast<size_t>(i)] - kUp * length;
    VehicleState::Look& look = s.looks[static_cast<size_t>(i)];
    if (look.camber != w.camber) {
      look.camber = w.camber;
      look.plainModel = w.modelRotation == glm::quat(1, 0, 0, 0);
      look.lean = glm::angleAxis(glm::radians(w.anchor.x > 0 ? -w.camber : w.camber), glm::vec3(0, 0, 1));
    }
    const float half = 0.5f * w.spin;
    glm::quat rot(std::cos(half), std::sin(half), 0, 0);  // rolled about the axle
    if (!look.plainModel) rot = rot * w.modelRotation;
    if (w.camber != 0) rot = look.lean * rot;
    if (w.steerAngle != 0) rot = glm::angleAxis(glm::radians(w.steerAngle), kUp) * rot;
    Transform* parent = model->Parent();
    if (parent == &root) {
      model->SetLocalPosition(centre / rootScale);
      model->SetLocalRotation(rot);
    } else {
      // Through the world: the wheel stays put relative to the car however it is parented.
      const glm::vec3 unscaled = centre / rootScale;
      const glm::vec3 world = glm::vec3(rootWorld * glm::vec4(unscaled, 1.0f));
      model->SetPositionAndRotation(world, root.Rotation() * rot);
    }
  }
  if (Transform* sw = steeringWheel.Get()) {
    sw->SetLocalRotation(s.steeringWheelRotation *
                         glm::angleAxis(glm::radians(steer_ * steeringWheelAngle), glm::vec3(0, 0, 1)));
  }
}

// ---- engine, fuel, damage, resets ----

void VehicleController::StartEngine() {
  if (useFuelConsumption && fuelTank <= 0) return;
  engineRunning = true;
}

void VehicleController::StopEngine() { engineRunning = false; }

void VehicleController::OnCollisionEnter(const Collision& collision) {
  if (collision.contacts.empty()) return;
  const ContactPoint& c = collision.contacts[0];
  const float impact = std::fabs(glm::dot(collision.relativeVelocity, c.normal));
  if (impact <= damageSpeed) return;
  const float amount = (impact - damageSpeed) * damagePerSpeed;
  damage = std::min(100.0f, damage + amount);
  repaired = false;
  Dent(c.point, c.normal, amount * 0.004f);
  onCrash.Invoke();
}

void VehicleController::Dent(const glm::vec3& point, const glm::vec3& normal, float amount) {
  // Every part within reach of the knock, and at least the nearest one.
  VehicleState::Part* nearest = nullptr;
  float nearestDistance = 0;
  for (VehicleState::Part& part : State().parts) {
    if (Transform* t = part.node.Get()) {
      const float d = glm::length(t->Position() - point);
      if (!nearest || d < nearestDistance) {
        nearest = &part;
        nearestDistance = d;
      }
    }
  }
  for (VehicleState::Part& part : State().parts) {
    Transform* t = part.node.Get();
    if (!t) continue;
    const float d = glm::length(t->Position() - point);
    if (d > dentRadius && &part != nearest) continue;
    const float falloff = std::max(1.0f - d / std::max(dentRadius, 1e-3f), 0.25f);
    Transform* parent = t->Parent();
    const glm::vec3 dir = parent ? parent->InverseTransformDirection(normal) : normal;
    glm::vec3 offset = t->LocalPosition() - part.rest + dir * (amount * falloff);
    const float len = glm::length(offset);
    if (len > maxDent) offset *= maxDent / len;
    t->SetLocalPosition(part.rest + offset);
  }
}

void VehicleController::Repair() {
  if (!repairNow) return;
  repairNow = false;
  for (VehicleState::Part& part : State().parts) {
    if (Transform* t = part.node.Get()) t->SetLocalPosition(part.rest);
  }
  damage = 0;
  repaired = true;
}

void VehicleController::ManualReset() {
  Transform& t = transform();
  glm::vec3 pos = t.Position();
  glm::vec3 fwd = t.Forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) {
    fwd = glm::cross(t.Right(), kUp);
    fwd.y = 0;
  }
  const float yaw = glm::length(fwd) > 1e-4f ? std::atan2(fwd.x, fwd.z) : 0.0f;
  // Stand the car on its wheels over the ground it lies on.
  float restHeight = 0.5f;
  for (const VehicleWheel& w : wheels) restHeight = std::max(restHeight, w.radius - w.anchor.y);
  RaycastHit hit;
  if (Physics::Raycast(pos + kUp * 3.0f, -kUp, 10.0f, wheelLayerMask, hit, QueryTriggers::Ignore, &gameObject())) {
    pos.y = hit.point.y + restHeight + 0.1f;
  } else {
    pos.y += 1.0f;
  }
  Physics::Teleport(gameObject(), pos, glm::angleAxis(yaw, kUp));
  steer_ = 0;
  if (btRaycastVehicle* vehicle = BulletVehicle()) vehicle->resetSuspension();
}

// ---- customisation ----

void VehicleController::SetFrontSuspensionDistances(float distance) {
  for (size_t i = 0; i < wheels.size() && i < 2; ++i) wheels[i].suspensionDistance = distance;
}
void VehicleController::SetRearSuspensionDistances(float distance) {
  for (size_t i = 2; i < wheels.size() && i < 4; ++i) wheels[i].suspensionDistance = distance;
}
void VehicleController::SetFrontCambers(float degrees) {
  for (size_t i = 0; i < wheels.size() && i < 2; ++i) wheels[i].camber = degrees;
}
void VehicleController::SetRearCambers(float degrees) {
  for (size_t i = 2; i < wheels.size() && i < 4; ++i) wheels[i].camber = degrees;
}

// ---- registry ----

TARVELO_ENUM(DriveType, "FrontWheels", "RearWheels", "AllWheels");
TARVELO_ENUM(VehicleInputSource, "Player", "External");

TARVELO_REGISTER(VehicleWheel) {
  TARVELO_FIELDS(name, wheelModel, position, radius, suspensionDistance, camber);
}

TARVELO_REGISTER(VehicleController) {
  TARVELO_FIELDS(wheels, steeringWheel, steeringWheelAngle, driveType, engineForce, maxSpeed, reverseSpeed,
                 brakeForce, handbrakeForce, rollingResistance, engineBraking, suspensionStiffness, suspensionDamping,
                 antiRoll, wheelLayerMask, handlingPreset, inputSource, canControl, engineRunning, useFuelConsumption,
                 fuelTank, fuelTankCapacity, idleFuelUse, throttleFuelUse, damage, repaired, repairNow, damageSpeed,
                 damagePerSpeed, maxDent, dentRadius, onCrash);
  TARVELO_OPERATIONS(StartEngine, StopEngine, Repair, ManualReset, FillFuelTank, SetFuelTank, SetCanControl,
                     SetUseFuelConsumption, SetFrontSuspensionDistances, SetRearSuspensionDistances,
                     SetFrontCambers, SetRearCambers);
}

}  // namespace tarvelo
