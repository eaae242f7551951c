// One physics step with 1, 10 and 50 cars driving circles on a ground with 200 static boxes:
// our whole frame of one fixed step (car components, the physics world with its pose sync,
// contacts and interpolation, the wheel models) against raw Bullet stepping the same bodies
// and the same raycast vehicles with the same inputs, in the same binary.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kits/vehicle/HandlingPreset.h"
#include "kits/vehicle/VehicleController.h"

namespace {

using namespace tarvelo;

// Times the same layout twice, once built from engine objects and once straight on Bullet, so the
// ratio shows what the engine adds. Both sides take sizes, places and inputs from the constants
// and place functions here, so a change to one of those moves both. Gravity, suspension rates and
// engine force are worked out only in RawWorld. Measure builds, warms up and times each side in
// turn, and main repeats that for three car counts. Each timed call advances one step of this
// length.
constexpr float kStep = 0.02f;
constexpr int kBoxes = 200;
constexpr float kGround = 800;
constexpr int kCells = 8;
// Full edge lengths; Bullet's box shape wants half of them, so RawWorld multiplies by 0.5.
const glm::vec3 kChassis{1.8f, 0.5f, 4.2f};
const glm::vec3 kCom{0, -0.3f, 0};
// Order matters: wheels 0 and 1 are the front pair that RawWorld steers, 2 and 3 the rear pair it
// drives.
const glm::vec3 kWheels[4] = {{-0.8f, -0.35f, 1.35f}, {0.8f, -0.35f, 1.35f}, {-0.8f, -0.35f, -1.35f}, {0.8f, -0.35f, -1.35f}};
constexpr float kRadius = 0.35f, kTravel = 0.2f, kMass = 1200;
constexpr float kThrottle = 0.4f, kSteer = 0.5f;

// The shared layout: ground triangles, box places, car places.
std::vector<glm::vec3> GroundVertices() {
  // Nine points a side, 81 in all, 100 units apart from -400 to 400. The inner loop runs along z,
  // and GroundIndices relies on that order.
  std::vector<glm::vec3> v;
  for (int i = 0; i <= kCells; ++i) {
    for (int j = 0; j <= kCells; ++j) {
      v.emplace_back(kGround * (static_cast<float>(i) / kCells - 0.5f), 0.0f, kGround * (static_cast<float>(j) / kCells - 0.5f));
    }
  }
  return v;
}
std::vector<uint32_t> GroundIndices() {
  std::vector<uint32_t> idx;
  for (uint32_t i = 0; i < kCells; ++i) {
    for (uint32_t j = 0; j < kCells; ++j) {
      // A row holds kCells + 1 = 9 points, so cell i = 1, j = 2 has corners 11, 12, 20 and 21. It
      // becomes triangles 11-12-20 and 12-21-20, both wound to face up.
      const uint32_t a = i * (kCells + 1) + j, b = a + 1, c = a + kCells + 1, d = c + 1;
      idx.insert(idx.end(), {a, b, c, b, d, c});
    }
  }
  return idx;
}
// Boxes in rings beyond the cars' circles.
glm::vec3 BoxPlace(int i) {
  const float angle = static_cast<float>(i) * 0.61f;
  // Twenty radii from 220 to 334. The car grid reaches about 127 from the centre, which leaves the
  // circles room. A height of 1 puts the two-unit boxes on the ground.
  const float radius = 220.0f + static_cast<float>(i % 20) * 6.0f;
  return {radius * std::cos(angle), 1.0f, radius * std::sin(angle)};
}
glm::vec3 CarPlace(int i) {
  // Rows of eight, 25 apart: car 9 stands at x = -65, z = -65.
  return {static_cast<float>(i % 8) * 25.0f - 90.0f, 0.7f, static_cast<float>(i / 8) * 25.0f - 90.0f};
}

// ---- ours ----

void BuildOurs(int cars) {
  Runtime::Reset();
  // Equal step and frame times keep it at one physics step a frame, to match the single step on
  // the raw side.
  Time::SetFixedDeltaTime(kStep);
  Time::SetFixedFrameTime(kStep);
  GameObject* ground = CreateObject("Ground");
  auto* mesh = ground->AddComponent<MeshCollider>();
  mesh->vertices = GroundVertices();
  mesh->indices = GroundIndices();
  for (int i = 0; i < kBoxes; ++i) {
    GameObject* box = CreateObject("Box");
    box->transform().SetPosition(BoxPlace(i));
    box->AddComponent<BoxCollider>()->size = glm::vec3(2);
  }
  for (int i = 0; i < cars; ++i) {
    GameObject* car = CreateObject("Car");
    car->transform().SetPosition(CarPlace(i));
    GameObject* body = CreateObject("Body", &car->transform());
    body->AddComponent<BoxCollider>()->size = kChassis;
    auto* rb = car->AddComponent<Rigidbody>();  // built at the next step, with these settings
    rb->mass = kMass;
    rb->centerOfMass = kCom;
    // The controller is filled with its wheels and input while still detached, and handed over
    // complete at the end of the loop body. The input is set once, so throttle and steering stay
    // constant for the whole run.
    auto vc = std::make_unique<VehicleController>();
    vc->inputSource = VehicleInputSource::External;
    for (int w = 0; w < 4; ++w) {
      GameObject* model = CreateObject("Wheel", &car->transform());
      model->transform().SetLocalPosition(kWheels[w]);
      VehicleWheel wheel;
      wheel.wheelModel = &model->transform();
      wheel.radius = kRadius;
      wheel.suspensionDistance = kTravel;
      vc->wheels.push_back(wheel);
    }
    DriveInput in;
    in.throttle = kThrottle;
    in.steer = kSteer;
    vc->SetInput(in);
    car->AddComponent(std::move(vc));
  }
}

// ---- raw Bullet ----

struct SkipSelf : btVehicleRaycaster {
  btDynamicsWorld* world = nullptr;
  const btCollisionObject* self = nullptr;
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
    // This replaces Bullet's own group and mask test, so the only object a wheel ray ignores is
    // the car's own chassis.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return static_cast<const btCollisionObject*>(proxy->m_clientObject) != self;
    }
    const btCollisionObject* self;
  };
  // Null tells the vehicle that the wheel touches nothing. Only the closest hit counts: if that is
  // no rigid body, or one without contact response, nothing behind it is tried.
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback cb(from, to, self);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }
};

// Bullet keeps plain pointers to what it is given, so this struct owns everything and the member
// order matters. Destruction runs from the bottom up: vehicles go before their raycasters and
// bodies, bodies before shapes, and the mesh shape before the index array and points it reads.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<btVector3> groundPoints;
  std::vector<int> groundIndices;
  std::unique_ptr<btTriangleIndexVertexArray> groundArray;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<SkipSelf>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 makes a static body, which keeps zero inertia. The ground mesh must take this path,
    // as triangle mesh shapes do not support computing inertia.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  explicit RawWorld(int cars) {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const glm::vec3& v : GroundVertices()) groundPoints.emplace_back(v.x, v.y, v.z);
    for (uint32_t i : GroundIndices()) groundIndices.push_back(static_cast<int>(i));
    // The array refers to both vectors without copying them, so they must be full by now and must
    // not grow afterwards. The vertex stride is that of btVector3, which is padded beyond three
    // floats.
    groundArray = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(groundIndices.size() / 3), groundIndices.data(),
                                                                3 * static_cast<int>(sizeof(int)), static_cast<int>(groundPoints.size()),
                                                                &groundPoints[0][0], static_cast<int>(sizeof(btVector3)));
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(groundArray.get(), true));
    AddBody(shapes.back().get(), 0, btTransform::getIdentity());
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
    btCollisionShape* box = shapes.back().get();
    for (int i = 0; i < kBoxes; ++i) {
      const glm::vec3 p = BoxPlace(i);
      AddBody(box, 0, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(kChassis.x, kChassis.y, kChassis.z) * 0.5f));
    btCollisionShape* chassisBox = shapes.back().get();
    const float g = 9.81f;
    // Bullet multiplies suspension force by chassis mass, so k is per unit of mass: 2 * 9.81 / 0.8
    // = 24.5. Four wheels then carry the weight at 0.1 of compression, half the travel.
    const float k = 2.0f * g / (4.0f * kTravel);
    // Critical damping for a wheel carrying a quarter of the mass, again per unit of mass: 2 *
    // sqrt(24.5 / 4) is about 4.95. The wheels use 0.45 of it in compression and 0.675 in
    // relaxation.
    const float critical = 2.0f * std::sqrt(k / 4.0f);
    const HandlingPreset& preset = HandlingPreset::Get(3);
    for (int i = 0; i < cars; ++i) {
      auto compound = std::make_unique<btCompoundShape>(true, 1);
      // A Bullet body's origin is its centre of mass. The body therefore moves by kCom and the box
      // by the opposite: a car placed at 0.7 has its body at 0.4 and its box centre back at 0.7.
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-kCom.x, -kCom.y, -kCom.z)), chassisBox);
      const glm::vec3 p = CarPlace(i) + kCom;
      btRigidBody* chassis = AddBody(compound.get(), kMass, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      shapes.push_back(std::move(compound));
      // A sleeping chassis would make later steps cheaper and spoil the comparison.
      chassis->setActivationState(DISABLE_DEACTIVATION);
      auto raycaster = std::make_unique<SkipSelf>();
      raycaster->world = &world;
      raycaster->self = chassis;
      btRaycastVehicle::btVehicleTuning tuning;
      auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
      vehicle->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        // The suspension starts half the travel above the wheel's place, measured from the centre
        // of mass: y = -0.35 + 0.1 + 0.3 = 0.05. At rest, with half the travel used, the wheel is
        // back at its place in kWheels.
        const glm::vec3 top = kWheels[w] + glm::vec3(0, kTravel * 0.5f, 0) - kCom;
        btWheelInfo& info = vehicle->addWheel(btVector3(top.x, top.y, top.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                              kTravel, kRadius, tuning, w < 2);
        info.m_suspensionStiffness = k;
        info.m_wheelsDampingCompression = 0.45f * critical;
        info.m_wheelsDampingRelaxation = 0.675f * critical;
        info.m_maxSuspensionForce = kMass * g * 8;
        info.m_frictionSlip = preset.frontGrip;
        info.m_rollInfluence = preset.rollInfluence;
      }
      const float angle = kSteer * glm::radians(preset.steerAngleLow);
      vehicle->setSteeringValue(angle, 0);
      vehicle->setSteeringValue(angle, 1);
      // 0.4 * 7500 * 0.5 gives 1500 to each rear wheel. The vehicle keeps force and steering
      // between steps, so setting them once is enough.
      vehicle->applyEngineForce(kThrottle * 7500.0f * 0.5f, 2);
      vehicle->applyEngineForce(kThrottle * 7500.0f * 0.5f, 3);
      world.addAction(vehicle.get());
      raycasters.push_back(std::move(raycaster));
      vehicles.push_back(std::move(vehicle));
    }
  }
  ~RawWorld() {
    // The world is destroyed after the vehicles and bodies, so it must let go of them here or it
    // would reach for freed objects.
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

// Rounds alternate between the two worlds, each built afresh and warmed up, so that a busy
// machine slows both alike; the quickest batch of each stands for its cost.
struct Timing {
  double best = 0, median = 0;
};

template <class Step>
double BatchMicros(Step&& step, int steps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) step();
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / steps;
}

Timing Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // Needs at least one sample. Measure passes 72 (6 rounds of 12 batches), so the median is entry
  // 36, the upper of the middle two.
  return {samples.front(), samples[samples.size() / 2]};
}

void Measure(int cars, Timing& ours, Timing& raw) {
  std::vector<double> a, b;
  for (int round = 0; round < 6; ++round) {
    {
      // The inner scopes keep one world alive at a time: this one is reset before the raw one is
      // built, and the raw one is destroyed before the next round.
      BuildOurs(cars);
      auto step = [] { Runtime::Frame(kStep); };
      for (int i = 0; i < 100; ++i) step();  // settle and get going
      for (int batch = 0; batch < 12; ++batch) a.push_back(BatchMicros(step, 20));
      Runtime::Reset();
    }
    {
      RawWorld world(cars);
      // Zero substeps makes Bullet take exactly one step of the given length, without saving up
      // time or interpolating.
      auto step = [&] { world.world.stepSimulation(kStep, 0, kStep); };
      for (int i = 0; i < 100; ++i) step();
      for (int batch = 0; batch < 12; ++batch) b.push_back(BatchMicros(step, 20));
    }
  }
  ours = Summarise(a);
  raw = Summarise(b);
}

}  // namespace

int main() {
  tarvelo::Log::SetQuiet(true);
  const int counts[3] = {1, 10, 50};
  Timing ours[3], raw[3];
  for (int i = 0; i < 3; ++i) {
    Measure(counts[i], ours[i], raw[i]);
    std::printf("cars %2d: ours %7.1f us (median %7.1f), raw Bullet %7.1f us (median %7.1f), ratio %.3f\n", counts[i],
                ours[i].best, ours[i].median, raw[i].best, raw[i].median, ours[i].best / raw[i].best);
  }
  // Index 2 is the 50-car run; both figures use the quickest batches, not the medians.
  std::printf("figure physics_step_50cars %.1f us\n", ours[2].best);
  std::printf("figure physics_overhead_ratio %.3f x\n", ours[2].best / raw[2].best);
  return 0;
}
