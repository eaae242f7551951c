// The walking figure's zones, the driver figure's steering and pins, the car turned to land on
// its wheels, and the slope sensor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/garage/ShopCtrl.h"
#include "game/onfoot/DriverAnimator.h"
#include "game/onfoot/GroundAligner.h"
#include "game/onfoot/IkControll.h"
#include "game/onfoot/PlayerController.h"
#include "game/onfoot/SlopeDetector.h"
#include "game/openworld/CarDealerCheckpoint.h"
#include "game/openworld/GameController.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {
namespace {

BoxCollider* Zone(const char* name, const char* tag) {
  GameObject* o = CreateObject(name);
  o->tag = tag;
  auto* box = o->AddComponent<BoxCollider>();
  box->isTrigger = true;
  return box;
}

GameObject* Hidden(const char* name) {
  GameObject* o = CreateObject(name);
  o->SetActive(false);
  return o;
}

TEST(PlayerController, DealerAndCarEntryZonesByShopAndOpenWorld) {
  struct Case {
    bool world, shop;
    // after entering and leaving a dealer zone:
    int dealerEnters, dealerExits;
    bool talkShownInside;
    // inside a car-entry zone:
    bool getInShownInside;
  };
  const Case cases[] = {
      {true, true, 1, 0, true, true},    // the shop's talk button instead of the dealer's exit
      {true, false, 1, 1, false, true},  // no shop: the dealer's own events
      {false, true, 1, 0, true, false},  // no open world: no get-in button, no error
      {false, false, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    Prefs::DeleteAll();
    Runtime::NewScene("Test", 0);
    GameObject* getIn = Hidden("GetIn");
    if (c.world) CreateObject("World")->AddComponent<GameController>()->OncarEnterBtn = getIn;
    GameObject* talk = Hidden("Talk");
    ShopCtrl* shop = nullptr;
    if (c.shop) {
      shop = CreateObject("Shop")->AddComponent<ShopCtrl>();
      shop->TalkBtn = talk;
    }
    auto* walker = CreateObject("Walker")->AddComponent<PlayerController>();
    walker->ShopCtrl = shop;
    BoxCollider* dealerZone = Zone("Dealer", "CarDealer");
    auto* dealer = dealerZone->gameObject().AddComponent<CarDealerCheckpoint>();
    int enters = 0, exits = 0;
    dealer->OnEnterEvent.AddListener([&] { ++enters; });
    dealer->OnExitEvent.AddListener([&] { ++exits; });
    BoxCollider* door = Zone("Door", "CarEnter");
    BoxCollider* other = Zone("Other", "Player");

    walker->OnTriggerEnter(*dealerZone);
    EXPECT_EQ(talk->activeSelf(), c.talkShownInside) << c.world << c.shop;
    walker->OnTriggerExit(*dealerZone);
    EXPECT_EQ(enters, c.dealerEnters);
    EXPECT_EQ(exits, c.dealerExits);
    EXPECT_FALSE(talk->activeSelf());

    walker->OnTriggerEnter(*door);
    EXPECT_EQ(getIn->activeSelf(), c.getInShownInside) << c.world << c.shop;
    walker->OnTriggerEnter(*other);
    walker->OnTriggerExit(*other);
    EXPECT_EQ(getIn->activeSelf(), c.getInShownInside) << "another tag changes nothing";
    walker->OnTriggerExit(*door);
    EXPECT_FALSE(getIn->activeSelf());
  }
}

// A rig with the humanoid bones the pins move, and IkControll's targets.
struct Figure {
  GameObject* root = nullptr;
  Animator* anim = nullptr;
  IkControll* ik = nullptr;
  Transform* targets[5] = {};  // right hand, left hand, left foot, right foot, head look-at
};

Figure NewFigure() {
  Figure f;
  f.root = CreateObject("Driver");
  f.anim = f.root->AddComponent<Animator>();
  f.anim->ikPass = true;
  f.ik = f.root->AddComponent<IkControll>();
  const char* names[] = {"RightHandAt", "LeftHandAt", "LeftFootAt", "RightFootAt", "LookAt"};
  for (int i = 0; i < 5; ++i) {
    f.targets[i] = &CreateObject(names[i])->transform();
    f.targets[i]->SetPosition({static_cast<float>(i), 1, 1});
  }
  return f;
}

TEST(IkControll, PinsTheSetTargetsZeroesTheLimbsWhenOffAndKeepsTheGaze) {
  Runtime::NewScene("Test", 0);
  Figure f = NewFigure();
  f.ik->rightHandObj = f.targets[0];
  f.ik->leftFoot = f.targets[2];
  f.ik->headLookAt = f.targets[4];
  f.ik->ikActive = true;
  // The left hand starts with weights of its own, which an empty target leaves alone.
  f.anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.3f);
  Runtime::Frame(0.02);
  EXPECT_EQ(f.anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
  EXPECT_EQ(f.anim->GetIKRotationWeight(AvatarIKGoal::RightHand), 1);
  EXPECT_EQ(f.anim->GetIKPosition(AvatarIKGoal::RightHand), f.targets[0]->Position());
  EXPECT_EQ(f.anim->GetIKPosition(AvatarIKGoal::LeftFoot), f.targets[2]->Position());
  EXPECT_FLOAT_EQ(f.anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.3f);
  EXPECT_EQ(f.anim->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0);
  EXPECT_EQ(f.anim->GetLookAtWeight(), 1);
  EXPECT_EQ(f.anim->GetLookAtPosition(), f.targets[4]->Position());

  // The targets move: the goals follow the next pass.
  f.targets[0]->SetPosition({5, 5, 5});
  Runtime::Frame(0.02);
  EXPECT_EQ(f.anim->GetIKPosition(AvatarIKGoal::RightHand), glm::vec3(5, 5, 5));

  f.ik->ikActive = false;
  Runtime::Frame(0.02);
  for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::LeftFoot,
                         AvatarIKGoal::RightFoot}) {
    EXPECT_EQ(f.anim->GetIKPositionWeight(g), 0);
    EXPECT_EQ(f.anim->GetIKRotationWeight(g), 0);
  }
  EXPECT_EQ(f.anim->GetLookAtWeight(), 1) << "the gaze keeps its weight";

  // Without an animator on its object nothing happens, and nothing fails.
  auto* alone = CreateObject("Alone")->AddComponent<IkControll>();
  alone->ikActive = true;
  alone->rightHandObj = f.targets[0];
  alone->OnAnimatorIK(0);
  EXPECT_FALSE(alone->animator);
}

TEST(DriverAnimator, HandsTheWheelsTurnToTheFigureAsMinusTheQuaternionsZ) {
  Runtime::NewScene("Test", 0);
  GameObject* car = CreateObject("Car");
  auto* vehicle = car->AddComponent<VehicleController>();
  GameObject* wheel = CreateObject("Wheel", &car->transform());
  vehicle->steeringWheel = &wheel->transform();
  AnimatorController seated;
  seated.parameters = {{"Steering", AnimParameterType::Float, 0}};
  GameObject* seat = CreateObject("Seat", &car->transform());
  GameObject* driver = CreateObject("Driver", &seat->transform());
  auto* anim = driver->AddComponent<Animator>();
  anim->controller = &seated;
  auto* steer = driver->AddComponent<DriverAnimator>();
  Runtime::Frame(0.02);
  EXPECT_EQ(steer->driverCar.Get(), vehicle) << "found on a parent further up";
  EXPECT_EQ(steer->anim.Get(), anim);

  struct Case {
    float degrees;
    float steering;
  };
  // Over the range a wheel with a driver turns (at most 180 degrees each way) it runs one way.
  const Case cases[] = {{0, 0}, {90, -0.7071f}, {-90, 0.7071f}, {180, -1}, {-120, 0.866f}};
  for (const Case& c : cases) {
    wheel->transform().SetLocalEulerAngles({0, 0, c.degrees});
    Runtime::Frame(0.02);
    EXPECT_NEAR(anim->GetFloat("Steering"), c.steering, 1e-3) << c.degrees;
  }
}

struct Flight {
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  GroundAligner* aligner = nullptr;
  GameObject* ground = nullptr;
};

// A car rolled 40 degrees, 10 m over a ground sloping 20 degrees (or farther, or a fall zone).
Flight NewFlight(float height = 10, const char* groundTag = "Untagged", bool groundIsTrigger = false) {
  Runtime::NewScene("Test", 0);
  Flight f;
  f.ground = CreateObject("Ground");
  f.ground->tag = groundTag;
  f.ground->transform().SetRotation(Transform::FromEuler({0, 0, 20}));
  auto* groundBox = f.ground->AddComponent<BoxCollider>();
  groundBox->size = {100, 1, 100};
  groundBox->isTrigger = groundIsTrigger;
  if (groundIsTrigger) {
    // A stunt track's fall zone: a trigger, with the sea bed further down.
    GameObject* bed = CreateObject("SeaBed");
    bed->transform().SetPosition({0, -20, 0});
    bed->AddComponent<BoxCollider>()->size = {100, 1, 100};
  }
  f.car = CreateObject("Car");
  f.car->transform().SetPositionAndRotation({0, height, 0}, Transform::FromEuler({0, 0, 40}));
  f.car->AddComponent<BoxCollider>()->size = {2, 1, 4};
  // The car's own trigger (a zone by its door) is no ground either.
  GameObject* zone = CreateObject("Door", &f.car->transform());
  zone->transform().SetLocalPosition({0, -3, 0});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {4, 4, 4};
  f.body = f.car->AddComponent<Rigidbody>();
  f.body->useGravity = false;
  f.aligner = f.car->AddComponent<GroundAligner>();
  Runtime::Frame(0.02);
  return f;
}

float Roll(const Flight& f) { return f.car->transform().EulerAngles().z; }

TEST(GroundAligner, TurnsPastThreeQuartersOfASecondAirborneTowardTheGroundBelow) {
  Flight f = NewFlight();
  EXPECT_EQ(f.aligner->Body.Get(), &f.car->transform());
  f.aligner->airTime = 0;
  for (int i = 0; i < 3; ++i) f.aligner->Align(0.25f);
  EXPECT_EQ(f.aligner->airTime, 0.75f);
  EXPECT_NEAR(Roll(f), 40, 1e-3) << "exactly 0.75 s: not yet";
  f.aligner->Align(0.02f);
  const float first = Roll(f);
  EXPECT_LT(first, 40 - 0.1f);
  EXPECT_GT(first, 20);
  EXPECT_EQ(f.aligner->hit.gameObject, f.ground) << "through its own trigger to the ground";
  EXPECT_NEAR(glm::dot(f.aligner->ray.direction, -f.car->transform().Up()), 1, 1e-4);

  // Frames with the physics stepping between: it comes to lie along the slope and stays, and
  // the body is turned where it is simulated, so the drawn car is not pulled back.
  for (int i = 0; i < 200; ++i) Runtime::Frame(0.02);
  EXPECT_NEAR(Roll(f), 20, 0.5);
  EXPECT_NEAR(glm::distance(f.body->position(), glm::vec3(0, 10, 0)), 0, 1e-3);
}

TEST(GroundAligner, KeepsItsAttitudeOverAFallZoneOrNothingNearAndResetsOnTheGround) {
  struct Case {
    const char* what;
    float height;
    const char* tag;
    bool trigger;
  };
  const Case cases[] = {{"fall zone", 10, "StuntsFall", false},
                        {"fall zone trigger over the sea bed", 10, "StuntsFall", true},
                        {"nothing within 50", 60, "Untagged", false}};
  for (const Case& c : cases) {
    Flight f = NewFlight(c.height, c.tag, c.trigger);
    for (int i = 0; i < 100; ++i) Runtime::Frame(0.02);
    EXPECT_GT(f.aligner->airTime, 1.5f) << c.what;
    EXPECT_NEAR(Roll(f), 40, 1e-3) << c.what;
  }

  // A real car standing on its wheels: every frame on the ground starts the air time again.
  Runtime::NewScene("Test", 0);
  GameObject* ground = CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
  GameObject* car = CreateObject("Car");
  car->transform().SetPosition({0, 0.6f, 0});
  car->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4};
  car->AddComponent<Rigidbody>()->mass = 1200;
  auto* vehicle = car->AddComponent<VehicleController>();
  vehicle->inputSource = VehicleInputSource::External;
  for (int i = 0; i < 4; ++i) {
    GameObject* w = CreateObject("W" + std::to_string(i), &car->transform());
    w->transform().SetLocalPosition({i % 2 ? 0.8f : -0.8f, -0.2f, i < 2 ? 1.3f : -1.3f});
    VehicleWheel wheel;
    wheel.wheelModel = &w->transform();
    vehicle->wheels.push_back(wheel);
  }
  auto* aligner = car->AddComponent<GroundAligner>();
  for (int i = 0; i < 50; ++i) Runtime::Frame(0.02);
  ASSERT_TRUE(vehicle->IsGrounded());
  aligner->airTime = 5;
  Runtime::Frame(0.02);
  EXPECT_EQ(aligner->airTime, 0);
}

TEST(SlopeDetector, MeasuresAWellFaceWithTheAngleOneStepBehindAndNothingWhenClear) {
  Runtime::NewScene("Test", 0);
  Physics::SetLayerName(9, "SlopeDetector");
  GameObject* sensorObject = CreateObject("Sensor");
  sensorObject->layer = 9;
  sensorObject->AddComponent<BoxCollider>()->size = {3, 3, 3};  // the ray would start inside it
  auto* sensor = sensorObject->AddComponent<SlopeDetector>();
  sensor->Probe();
  EXPECT_EQ(sensor->DistanceToFace, std::numeric_limits<float>::infinity());
  EXPECT_EQ(sensor->DirectionSlope, glm::vec3(0.0f));
  EXPECT_EQ(sensor->SlopeAngle, 0);

  // A face leaning 30 degrees, four metres to the left.
  GameObject* well = CreateObject("Well");
  well->tag = "well";
  well->transform().SetPositionAndRotation({-4.5f, 0, 0}, Transform::FromEuler({0, 0, 30}));
  well->AddComponent<BoxCollider>()->size = {1, 20, 20};
  Log::ClearRecent();
  sensor->Probe();
  EXPECT_NEAR(sensor->SlopeAngle, -90, 1e-4) << "the first hit: no direction before it";
  EXPECT_GT(sensor->DistanceToFace, 4);
  EXPECT_LT(sensor->DistanceToFace, 6);
  EXPECT_NEAR(glm::length(sensor->DirectionSlope), 1, 1e-4);
  EXPECT_NEAR(glm::dot(sensor->DirectionSlope, sensor->HitFaceNormal), 0, 1e-4) << "along the face";
  EXPECT_NE(Log::Recent().find("hit object name  :Well"), std::string::npos);
  sensor->Probe();
  const float expected = glm::degrees(std::acos(std::fabs(sensor->DirectionSlope.x))) - 90;
  EXPECT_NEAR(std::fabs(sensor->SlopeAngle), std::fabs(expected), 1e-2) << "from the last step's direction";

  // Another tag in the way changes nothing; nothing at all clears the direction.
  GameObject* wall = CreateObject("Wall");
  wall->transform().SetPosition({-2, 0, 0});
  wall->AddComponent<BoxCollider>()->size = {0.5f, 5, 5};
  const glm::vec3 before = sensor->DirectionSlope;
  sensor->Probe();
  EXPECT_EQ(sensor->DirectionSlope, before);
  EXPECT_EQ(sensor->SlopeAngle, 0);
  wall->SetActive(false);
  well->SetActive(false);
  sensor->Probe();
  EXPECT_EQ(sensor->DirectionSlope, glm::vec3(0.0f));
}

}  // namespace
}  // namespace tarvelo
