// Contacts: buffered during the step, dispatched after it to both objects; triggers report
// enter, stay every step and exit, also when one side leaves the simulation inside.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace tarvelo {
namespace {

using namespace test;

// Index of the first entry equal to `e`, or -1.
long Find(const std::vector<std::string>& log, const std::string& e) {
  // Finds the first match only, so callers that need the entry to be unique check that with Count.
  auto it = std::find(log.begin(), log.end(), e);
  return it == log.end() ? -1 : it - log.begin();
}

// A body that notes its own physics-step hook, to show where contacts fall in the step.
class StepNoter : public Component {
  TARVELO_COMPONENT(StepNoter)
 public:
  // Writes into the same log as the contacts and the step marks, so the order of the entries shows
  // the order of the phases within a step.
  void OnPhysicsStep() override { ContactLog().push_back("hook"); }
};

TEST(Contacts, CollisionEnterReachesBothObjectsAfterTheStepWithPointsAndOtherBody) {
  ContactLog().clear();
  // Adds a "step" entry to the log as each step ends, which the order checks below rely on.
  MarkSteps();
  GameObject* ground = MakeGround();
  Record(ground, "G");
  GameObject* box = MakeBox("Box", {0, 1.0f, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(box);
  ContactRecorder* boxLog = Record(box, "B");
  box->AddComponent<StepNoter>();
  ContactRecorder* groundLog = ground->GetComponent<ContactRecorder>();
  Steps(60);

  const auto& log = ContactLog();
  const long hitB = Find(log, "B:hit:Ground");
  const long hitG = Find(log, "G:hit:Box");
  // Assertions, not expectations: an index of -1 would become a huge size_t in the lookups below.
  ASSERT_GE(hitB, 0);
  ASSERT_GE(hitG, 0);
  EXPECT_EQ(Count(log, "B:hit:Ground"), 1) << "one enter while the box rests";
  EXPECT_EQ(Count(log, "G:hit:Box"), 1);
  // The entries just before the dispatch are this step's hook and its end mark.
  EXPECT_EQ(log[static_cast<size_t>(std::min(hitB, hitG) - 1)], "step");
  EXPECT_EQ(log[static_cast<size_t>(std::min(hitB, hitG) - 2)], "hook");

  ASSERT_EQ(boxLog->hits.size(), 1u);
  const Collision& forBox = boxLog->hits[0];
  EXPECT_EQ(forBox.gameObject, ground);
  EXPECT_EQ(forBox.rigidbody, nullptr) << "the ground is scenery";
  EXPECT_EQ(forBox.collider, ground->GetComponent<BoxCollider>());
  ASSERT_FALSE(forBox.contacts.empty());
  for (const ContactPoint& p : forBox.contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_GT(p.normal.y, 0.9f) << "points toward the receiver";
  }
  // The box falls 0.5 m before it lands, reaching about 3 m/s. The velocity is the receiver's
  // minus the other's, so it is negative here.
  EXPECT_LT(forBox.relativeVelocity.y, -1.0f) << "the box was falling onto the ground";

  ASSERT_EQ(groundLog->hits.size(), 1u);
  const Collision& forGround = groundLog->hits[0];
  EXPECT_EQ(forGround.rigidbody, rb);
  EXPECT_EQ(forGround.gameObject, box);
  ASSERT_FALSE(forGround.contacts.empty());
  // The same contact seen from the ground: both the normal and the relative velocity change sign
  // compared with the box's copy.
  EXPECT_LT(forGround.contacts[0].normal.y, -0.9f);
  EXPECT_GT(forGround.relativeVelocity.y, 1.0f);
}

// A sphere flies through a trigger box along +X at 0.1 m a step.
struct FlyThrough {
  GameObject* trigger;
  GameObject* ball;
  Rigidbody* rb;
  FlyThrough() {
    // The zone spans x = -1 to 1. With its radius of 0.25 the ball touches it while its centre is
    // between -1.25 and 1.25, which is 2.5 m or about 25 steps.
    trigger = MakeBox("Zone", {0, 0, 0}, glm::vec3(2), true);
    Record(trigger, "Z");
    ball = CreateObject("Ball");
    ball->transform().SetPosition({-3, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    rb = AddBody(ball, 1, false);
    Record(ball, "B");
    // 5 m/s over a 0.02 s step is 0.1 m. Gravity is off, so the speed stays constant unless
    // something touches the ball.
    rb->SetVelocity({5, 0, 0});
  }
};

TEST(Contacts, TriggerReportsEnterOnceStayEveryStepAndExitOnceToBothSides) {
  ContactLog().clear();
  MarkSteps();
  FlyThrough scene;
  Steps(80);

  // Per step: what each side heard.
  std::vector<std::vector<std::string>> perStep(1);
  // Splits the log at the step marks. Contacts are dispatched after the mark, so those of a step
  // land in the bucket that the mark has just opened; bucket 0 holds what came before the first
  // mark.
  for (const auto& e : ContactLog()) {
    if (e == "step") perStep.emplace_back();
    else perStep.back().push_back(e);
  }
  int enterStep = -1, exitStep = -1;
  for (size_t i = 0; i < perStep.size(); ++i) {
    for (const auto& e : perStep[i]) {
      if (e == "Z:enter:Ball") enterStep = static_cast<int>(i);
      if (e == "Z:exit:Ball") exitStep = static_cast<int>(i);
    }
  }
  ASSERT_GT(enterStep, 0);
  // About 25 steps are expected between the two; 10 is a loose lower bound that still rules out an
  // early exit.
  ASSERT_GT(exitStep, enterStep + 10) << "2.5 m at 0.1 m a step";
  EXPECT_EQ(Count(ContactLog(), "Z:enter:Ball"), 1);
  EXPECT_EQ(Count(ContactLog(), "B:enter:Zone"), 1);
  EXPECT_EQ(Count(ContactLog(), "Z:exit:Ball"), 1);
  EXPECT_EQ(Count(ContactLog(), "B:exit:Zone"), 1);
  for (int i = 0; i < static_cast<int>(perStep.size()); ++i) {
    const auto& s = perStep[static_cast<size_t>(i)];
    // Both ends are excluded: the step that reports the enter and the one that reports the exit
    // must not report a stay as well.
    const bool inside = i > enterStep && i < exitStep;
    EXPECT_EQ(Count(s, "Z:stay:Ball"), inside ? 1 : 0) << "step " << i;
    EXPECT_EQ(Count(s, "B:stay:Zone"), inside ? 1 : 0) << "step " << i;
  }
  // The ball went through untouched.
  EXPECT_NEAR(scene.rb->velocity().x, 5.0f, 1e-3f);
}

// Ways the ball can leave the simulation while inside the trigger.
struct LeaveCase {
  const char* name;
  // Called once the ball is inside; `fromHook` is true when it runs inside a stay hook.
  std::function<void(FlyThrough&)> leave;
  bool fromHook;
  const char* heardBy;  // which side must hear the exit
};

class LeaveInside : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveInside, SendsExactlyOneExit) {
  ContactLog().clear();
  FlyThrough scene;
  // The ball is parked in the middle of the zone with no speed and no gravity, so nothing but the
  // leave action can end the contact.
  scene.rb->SetVelocity({0, 0, 0});
  scene.ball->transform().SetPosition({0, 0, 0});
  Steps(3);
  ASSERT_EQ(Count(ContactLog(), "Z:enter:Ball"), 1);
  const LeaveCase& c = GetParam();
  bool done = false;
  if (c.fromHook) {
    // Stay hooks can fire more than once, so done limits the action to a single run. The lambda
    // refers to locals, which have to live until the steps below have finished.
    scene.trigger->GetComponent<ContactRecorder>()->onStay = [&](Collider&) {
      if (!done) c.leave(scene);
      done = true;
    };
  } else {
    c.leave(scene);
  }
  Steps(5);
  const std::string heard = c.heardBy;
  // The side that remains in the simulation is the one required to hear the exit: the zone when
  // the ball leaves, the ball when the zone does.
  const std::string exit = heard == "Z" ? "Z:exit:Ball" : "B:exit:Zone";
  EXPECT_EQ(Count(ContactLog(), exit), 1);
  // Nothing after the exit.
  const long at = Find(ContactLog(), exit);
  ASSERT_GE(at, 0);
  // Scans the entries of both sides, so neither may report a stay or an enter once the exit has
  // been delivered.
  for (size_t i = static_cast<size_t>(at) + 1; i < ContactLog().size(); ++i) {
    EXPECT_EQ(ContactLog()[i].find(":stay:"), std::string::npos) << ContactLog()[i];
    EXPECT_EQ(ContactLog()[i].find(":enter:"), std::string::npos) << ContactLog()[i];
  }
}

// Covers deactivating, destroying and disabling just the collider. The InHook rows do it while
// contacts are being dispatched, when the pair that is leaving is the one being reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveInside,
    ::testing::Values(
        LeaveCase{"BallDeactivated", [](FlyThrough& s) { s.ball->SetActive(false); }, false, "Z"},
        LeaveCase{"BallDeactivatedInHook", [](FlyThrough& s) { s.ball->SetActive(false); }, true, "Z"},
        LeaveCase{"BallDestroyed", [](FlyThrough& s) { Destroy(s.ball); }, false, "Z"},
        LeaveCase{"BallDestroyedInHook", [](FlyThrough& s) { Destroy(s.ball); }, true, "Z"},
        LeaveCase{"BallColliderDisabled", [](FlyThrough& s) { s.ball->GetComponent<SphereCollider>()->SetEnabled(false); },
                  false, "Z"},
        LeaveCase{"TriggerDeactivated", [](FlyThrough& s) { s.trigger->SetActive(false); }, false, "B"},
        LeaveCase{"TriggerDestroyedInHook", [](FlyThrough& s) { Destroy(s.trigger); }, true, "B"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Contacts, ATriggerOnAPartOfABodyMovesWithItAndTellsBothObjects) {
  ContactLog().clear();
  GameObject* car = MakeBox("Car", {0, 0, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(car, 1, false);
  Record(car, "C");
  GameObject* sensor = CreateObject("Sensor", &car->transform());
  // The sensor sits 3 m ahead of the car and spans x = -3 to 3. The post spans x = 2 to 3, so the
  // sensor meets it while the car, only 0.5 m wide to each side, passes clear.
  sensor->transform().SetLocalPosition({0, 0, 3});
  auto* wide = sensor->AddComponent<BoxCollider>();
  wide->isTrigger = true;
  wide->size = {6, 1, 1};
  Record(sensor, "S");
  GameObject* post = MakeBox("Post", {2.5f, 0, 8}, glm::vec3(1));  // beside the car's own path
  Record(post, "P");
  rb->SetVelocity({0, 0, 5});
  // The sensor reaches the post when the car is at z = 4 and leaves it at z = 6, so the 8 m drive
  // contains both the enter and the exit.
  Steps(80);  // 8 m: the sensor sweeps past the post
  EXPECT_EQ(wide->attachedRigidbody(), rb);
  EXPECT_EQ(Count(ContactLog(), "S:enter:Post"), 1);
  EXPECT_EQ(Count(ContactLog(), "C:enter:Post"), 1) << "the body's object hears its parts";
  // The post is told the name of the child that holds the trigger, not that of the car it belongs
  // to.
  EXPECT_EQ(Count(ContactLog(), "P:enter:Sensor"), 1);
  EXPECT_EQ(Count(ContactLog(), "S:exit:Post"), 1);
  EXPECT_EQ(Count(ContactLog(), "C:hit:Post"), 0) << "the car itself passed by";
  // An unchanged speed shows that the sensor did not act as a solid part of the car.
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
  EXPECT_NEAR(sensor->transform().Position().z, car->transform().Position().z + 3, 1e-4f);
}

TEST(Contacts, StayGoesOnWhileTheBodyInsideSleeps) {
  ContactLog().clear();
  MarkSteps();
  MakeGround();
  GameObject* spot = MakeBox("Spot", {0, 0.5f, 0}, {3, 1, 3}, true);
  Record(spot, "S");
  GameObject* car = MakeBox("Car", {0, 0.6f, 0}, glm::vec3(1));
  Rigidbody* rb = AddBody(car);
  Steps(200);
  // A precondition for the rest: if the car were still awake, the stays counted below would prove
  // nothing about sleeping bodies.
  ASSERT_TRUE(rb->IsSleeping());
  // Clears away the enter and the stays from the settling phase, so the next 50 steps must give
  // exactly 50 stays.
  ContactLog().clear();
  Steps(50);
  EXPECT_EQ(Count(ContactLog(), "S:stay:Car"), 50);
  EXPECT_EQ(Count(ContactLog(), "S:exit:Car"), 0);
}

TEST(Contacts, LeavingASceneEndsItsContactsWithoutExits) {
  ContactLog().clear();
  for (const char* name : {"First", "Second"}) {
    // Both scenes are built by the same function and use the same object names, so the log entries
    // of the two can be counted together.
    SceneManager::Register(name, name[0] == 'F' ? 0 : 1, [](Scene& scene, std::vector<std::string>&) {
      GameObject* zone = scene.Create("Zone");
      auto* box = zone->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = glm::vec3(4);
      Record(zone, "Z");
      GameObject* ball = scene.Create("Ball");
      // The ball and the zone are both left at the origin, so the pair overlaps from the first
      // step of each scene.
      ball->AddComponent<SphereCollider>();
      AddBody(ball, 1, false);
      Record(ball, "B");
      return true;
    });
  }
  SceneManager::LoadScene("First");
  Steps(5);
  ASSERT_EQ(Count(ContactLog(), "Z:enter:Ball"), 1);
  SceneManager::LoadScene("Second");
  Steps(5);
  EXPECT_EQ(Count(ContactLog(), "Z:exit:Ball"), 0);
  EXPECT_EQ(Count(ContactLog(), "B:exit:Zone"), 0);
  // The log was not cleared between the scenes, so 2 is one enter from each. A pair carried over
  // from the first scene would have left the count at 1.
  EXPECT_EQ(Count(ContactLog(), "Z:enter:Ball"), 2) << "the new scene's pair starts afresh";
}

TEST(Contacts, HooksMayCreateAndRemoveBodiesWhichTakeEffectAfterTheDispatch) {
  ContactLog().clear();
  MakeGround();
  FlyThrough scene;
  // Three visitors enter on the same step; the first one's hook switches the trigger off.
  for (int i = 0; i < 2; ++i) {
    GameObject* extra = CreateObject("Extra" + std::to_string(i));
    // Same x and speed as the ball, with centres 0.6 m away from it in y. That is more than two
    // radii of 0.25, so the spheres do not touch each other.
    extra->transform().SetPosition({-3, i == 0 ? 0.6f : -0.6f, 0});
    extra->AddComponent<SphereCollider>()->radius = 0.25f;
    AddBody(extra, 1, false)->SetVelocity({5, 0, 0});
    Record(extra, "E" + std::to_string(i));
  }
  PhysicsWorld& world = PhysicsWorld::Get();
  GameObject* spawned = nullptr;
  size_t bodiesInHook = 0;
  bool stepFlagInHook = false;
  scene.trigger->GetComponent<ContactRecorder>()->onEnter = [&](Collider&) {
    // Lets the hook act once only, even if another enter were delivered.
    if (spawned) return;
    // Counted before the hook changes anything: ground, zone, ball and the two extras make 5
    // bodies, and the check at the end expects 4.
    bodiesInHook = world.BodyCount();
    stepFlagInHook = world.InStep();
    spawned = MakeBox("Spawned", {5, 2, 5}, glm::vec3(1));
    AddBody(spawned);
    // A query from the hook sees the world as the step left it.
    RaycastHit hit;
    // The box was created at (5, 2, 5), right under this ray, so hitting the ground instead proves
    // that its body is still waiting to be added.
    EXPECT_TRUE(Physics::Raycast({5, 10, 5}, {0, -1, 0}, 20, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject, FindObject("Ground")) << "the spawned box is not in the world yet";
    Destroy(scene.ball);
    scene.trigger->SetActive(false);
  };
  Steps(90);
  ASSERT_NE(spawned, nullptr);
  // Contacts are delivered while the world still counts itself as in a step, which is why changes
  // made by hooks are held back.
  EXPECT_TRUE(stepFlagInHook);
  EXPECT_EQ(Count(ContactLog(), "Z:enter:Ball") + Count(ContactLog(), "Z:enter:Extra0") +
                Count(ContactLog(), "Z:enter:Extra1"),
            1)
      << "a trigger switched off in its hook hears no more enters";
  // Only the visitor whose enter was being delivered hears of the zone, enter then exit.
  int told = 0;
  // Each visitor's exits must equal its enters, so those never told of the zone must not hear an
  // exit either. The total then shows that just one visitor was told.
  for (const char* v : {"B", "E0", "E1"}) {
    const int enters = Count(ContactLog(), std::string(v) + ":enter:Zone");
    EXPECT_EQ(Count(ContactLog(), std::string(v) + ":exit:Zone"), enters) << v;
    told += enters;
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(world.BodyCount(), bodiesInHook - 1) << "spawned in, ball and trigger out";
  // The spawned box is simulated: it has fallen onto the ground.
  EXPECT_NEAR(spawned->transform().Position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace tarvelo
