/*
 * Pins down when component hooks run and how long objects, handles and systems last. Most hook
 * tests attach labelled recorders, act on objects, step Runtime::Frame and compare the shared
 * HookLog with the exact lines expected. The log outlives a single test, so it is cleared before
 * each comparison. Scene loads and destruction take effect at the end of a frame, which is why a
 * frame follows each request before its result is checked. Later tests cover handles that empty
 * themselves, systems that change the list while it runs, references inside copied templates, and
 * activation through parents.
 */
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

namespace tarvelo {
namespace {

using test::HookLog;
using test::Recorder;
using HookLines = std::vector<std::string>;

// Labelled before it joins the object, since joining an active object runs hooks at once.
Recorder* AddRecorder(GameObject* o, const std::string& label) {
  // Ownership moves into the object; the returned pointer is only borrowed and must not be used
  // once the component is gone.
  auto r = std::make_unique<Recorder>();
  r->label = label;
  return static_cast<Recorder*>(o->AddComponent(std::move(r)));
}

// One row of the table: act drives the engine, and expected is the complete log it must leave, so
// an extra hook fails as surely as an absent one. The name becomes part of the test's name, so it
// must be unique and use only letters, digits or underscores.
struct HookCase {
  const char* name;
  std::function<void()> act;
  HookLines expected;
};

class HookOrder : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookOrder, RunsHooksInOrder) {
  HookLog().clear();
  GetParam().act();
  EXPECT_EQ(HookLog(), GetParam().expected);
}

// A scene of a parent with a child and an inactive child, loaded through the scene manager.
void LoadTwoLevelScene() {
  SceneManager::Register("Hooks", 0, [](Scene& scene, std::vector<std::string>&) {
    GameObject* parent = scene.Create("Parent");
    AddRecorder(parent, "P");
    AddRecorder(scene.Create("Child", parent), "C");
    GameObject* hidden = scene.Create("Hidden", parent);
    // Switched off before its recorder joins, so "H" must not appear in the expected lines at all.
    hidden->SetActive(false);
    AddRecorder(hidden, "H");
    return true;
  });
  SceneManager::LoadScene("Hooks");
  Runtime::Frame(0.016);  // the load happens at the end of this frame
  Runtime::Frame(0.016);  // first-frame hooks run before the next frame's hooks
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HookOrder,
    ::testing::Values(
        HookCase{"SceneLoad", LoadTwoLevelScene,
                 {"P:created", "P:activated", "C:created", "C:activated", "P:first-frame", "C:first-frame"}},
        HookCase{"TemplateCopy",
                 [] {
                   GameObject* source = CreateObject("Template");
                   // Must come before the recorder is added, or the template itself would log its
                   // hooks at once. Its child is covered too, being under an inactive parent.
                   source->SetActive(false);
                   AddRecorder(source, "T");
                   AddRecorder(CreateObject("Part", &source->transform()), "Tc");
                   // The copy of an inactive template starts inactive, so nothing is logged before
                   // "copied". The labels are copied along, so the T and Tc lines come from the
                   // copy while the template stays silent.
                   GameObject* copy = Instantiate(*source);
                   HookLog().push_back("copied");
                   // Created and activated hooks run inside this call, parent before child, and so
                   // land before "shown"; first-frame hooks wait for the next frame.
                   copy->SetActive(true);
                   HookLog().push_back("shown");
                   Runtime::Frame(0.016);
                 },
                 {"copied", "T:created", "T:activated", "Tc:created", "Tc:activated", "shown", "T:first-frame",
                  "Tc:first-frame"}},
        HookCase{"ActivationToggles",
                 [] {
                   GameObject* o = CreateObject("O");
                   AddRecorder(o, "A");
                   o->SetActive(false);
                   o->SetActive(false);  // no change, no hooks
                   o->SetActive(true);
                   Runtime::Frame(0.016);
                   // Toggling after the first frame repeats only the activated and deactivated
                   // hooks; created and first-frame are not run again.
                   o->SetActive(false);
                   o->SetActive(true);
                   Runtime::Frame(0.016);  // first-frame runs once only
                 },
                 {"A:created", "A:activated", "A:deactivated", "A:activated", "A:first-frame", "A:deactivated",
                  "A:activated"}},
        HookCase{"DeactivatedBeforeFirstFrame",
                 [] {
                   GameObject* o = CreateObject("O");
                   AddRecorder(o, "A");
                   o->SetActive(false);
                   // A frame spent inactive does not use up the first-frame hook: it stays due and
                   // runs in the first frame after reactivation.
                   Runtime::Frame(0.016);
                   HookLog().push_back("frame 1 done");
                   o->SetActive(true);
                   Runtime::Frame(0.016);
                 },
                 {"A:created", "A:activated", "A:deactivated", "frame 1 done", "A:activated", "A:first-frame"}},
        HookCase{"DestroyIsDeferred",
                 [] {
                   GameObject* parent = CreateObject("P");
                   AddRecorder(parent, "P");
                   AddRecorder(CreateObject("C", &parent->transform()), "C");
                   Runtime::Frame(0.016);
                   // Only a request: "asked" is logged before any teardown hook. At the end of the
                   // frame the whole tree is deactivated first and then destroyed, parent before
                   // child in both passes.
                   Destroy(parent);
                   HookLog().push_back("asked");
                   Runtime::Frame(0.016);
                 },
                 {"P:created", "P:activated", "C:created", "C:activated", "P:first-frame", "C:first-frame", "asked",
                  "P:deactivated", "C:deactivated", "P:destroyed", "C:destroyed"}},
        HookCase{"NeverActiveGetsNoHooks",
                 [] {
                   GameObject* o = CreateObject("O");
                   o->SetActive(false);
                   // Joining an inactive object runs no created hook, and a component that was
                   // never created gets no destroyed hook either.
                   AddRecorder(o, "N");
                   Runtime::Frame(0.016);
                   Destroy(o);
                   Runtime::Frame(0.016);
                 },
                 {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Frame, EveryFrameAndAfterFrameHooksRunEachFrameInOrder) {
  GameObject* o = CreateObject("O");
  Recorder* r = AddRecorder(o, "A");
  r->recordFrames = true;
  HookLog().clear();
  Runtime::Frame(0.016);
  Runtime::Frame(0.016);
  EXPECT_EQ(HookLog(), (HookLines{"A:first-frame", "A:frame", "A:after-frame", "A:frame", "A:after-frame"}));
  r->SetEnabled(false);
  // Cleared after disabling, so the check covers the frame alone and not what SetEnabled may log.
  HookLog().clear();
  Runtime::Frame(0.016);
  EXPECT_EQ(HookLog(), HookLines{});
}

TEST(Frame, ComponentsWithoutFrameHooksLeaveTheList) {
  class Plain : public Component {
    TARVELO_COMPONENT(Plain)
  };
  // Plain overrides no frame hook, so after two frames none of the ten components may still be
  // counted as having one.
  for (int i = 0; i < 10; ++i) CreateObject("O")->AddComponent<Plain>();
  Runtime::Frame(0.016);
  Runtime::Frame(0.016);
  EXPECT_EQ(Runtime::Stats().frameHooks, 0u);
}

TEST(Destroy, DestroyedDuringFrameHookIsSafe) {
  // A component that destroys another object's component list entry mid-iteration.
  class Killer : public Component {
    TARVELO_COMPONENT(Killer)
   public:
    // A handle and not a raw pointer: it reads empty once the victim is destroyed, so the hook
    // does nothing in the second frame.
    Handle<GameObject> victim;
    void OnFrame() override {
      if (victim) {
        victim->SetActive(false);
        Destroy(victim.Get());
      }
    }
  };
  GameObject* a = CreateObject("A");
  GameObject* b = CreateObject("B");
  AddRecorder(b, "B")->recordFrames = true;
  a->AddComponent<Killer>()->victim = b;
  Runtime::Frame(0.016);
  Runtime::Frame(0.016);
  EXPECT_EQ(FindObject("B", true), nullptr);
}

TEST(Handles, ReadEmptyAfterDestroyAndSceneChange) {
  SceneManager::Register("One", 0, [](Scene& s, std::vector<std::string>&) {
    s.Create("Thing");
    return true;
  });
  // Builds nothing, so whatever is alive after the switch was carried over from before.
  SceneManager::Register("Two", 1, [](Scene&, std::vector<std::string>&) { return true; });
  SceneManager::LoadScene("One");
  Runtime::Frame(0.016);
  Handle<GameObject> thing = FindObject("Thing");
  ASSERT_TRUE(thing);
  Handle<GameObject> survivor = CreateObject("Survivor");
  // Takes the object out of the scene's fate; "Thing", made by scene One, has no such mark and
  // goes with it.
  DontDestroyOnLoad(survivor.Get());
  // A handle to a component must empty together with its object, not just a handle to the object
  // itself.
  Handle<Transform> thingTransform = &thing->transform();

  GameObject* doomed = CreateObject("Doomed");
  Handle<GameObject> doomedHandle = doomed;
  Destroy(doomed);
  EXPECT_TRUE(doomedHandle) << "destroy waits for the end of the frame";
  Runtime::Frame(0.016);
  EXPECT_FALSE(doomedHandle);

  SceneManager::LoadScene("Two");
  Runtime::Frame(0.016);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Two");
  EXPECT_FALSE(thing);
  EXPECT_FALSE(thingTransform);
  EXPECT_TRUE(survivor);
  EXPECT_TRUE(survivor->activeInHierarchy());
}

TEST(Handles, SingleInstancesEmptyOnDestroyAndReset) {
  static SingleInstance<Recorder> ins;
  GameObject* o = CreateObject("O");
  ins = AddRecorder(o, "I");
  EXPECT_TRUE(ins);
  Destroy(o);
  Runtime::Frame(0.016);
  EXPECT_FALSE(ins);
  // The second object is never destroyed here, so the reset alone has to empty the instance.
  ins = AddRecorder(CreateObject("P"), "J");
  ResetSingleInstances();
  EXPECT_FALSE(ins);
}

TEST(Handles, SystemsAreSetBackWithTheSingleInstances) {
  struct Counter : System {
    int resets = 0;
    void Reset() override { ++resets; }
  };
  static Counter counter;
  Runtime::AddSystem(&counter);
  Runtime::AddSystem(&counter);
  ResetSingleInstances();
  EXPECT_EQ(counter.resets, 1) << "added twice, set back once";
  Runtime::RemoveSystem(&counter);
  Runtime::Reset();
  EXPECT_EQ(counter.resets, 1) << "a system taken out is left alone";
  Runtime::AddSystem(&counter);
  // Runtime::Reset also sets systems back, taking the count from 1 to 2; the earlier call left it
  // at 1 because the system was out of the list.
  Runtime::Reset();
  EXPECT_EQ(counter.resets, 2);
  Runtime::RemoveSystem(&counter);
}

TEST(Systems, ASystemMayAddAndRemoveSystemsWhileTheyRun) {
  struct Counting : System {
    int steps = 0, frames = 0;
    std::function<void()> onStep;
    void PhysicsStep(float) override {
      ++steps;
      if (onStep) onStep();
    }
    void Frame() override { ++frames; }
  };
  // Enough systems that adding one grows the list past its room, as a kit made on first use does.
  std::vector<std::unique_ptr<Counting>> many;
  for (int i = 0; i < 8; ++i) many.push_back(std::make_unique<Counting>());
  static Counting added, quitter;
  // Runs again in the second frame, where the system is already listed and the repeated add
  // changes nothing.
  many[0]->onStep = [&] { Runtime::AddSystem(&added); };
  quitter.onStep = [&] { Runtime::RemoveSystem(&quitter); };
  // Listed ahead of the others, so that taking itself out mid-step moves everything behind it;
  // each of those must still step exactly once.
  Runtime::AddSystem(&quitter);
  for (auto& m : many) Runtime::AddSystem(m.get());
  // A frame exactly one fixed step long, so each listed system gets one physics step.
  Runtime::Frame(Time::FixedDeltaTime());
  EXPECT_EQ(quitter.steps, 1);
  EXPECT_EQ(quitter.frames, 0) << "a system that took itself out runs no more";
  EXPECT_EQ(added.frames, 1) << "one added during a step joins the frame";
  EXPECT_EQ(many[7]->steps, 1) << "the systems after the change still ran once";
  Runtime::Frame(Time::FixedDeltaTime());
  EXPECT_EQ(quitter.steps, 1);
  EXPECT_EQ(many[7]->frames, 2);
  // The list holds plain pointers, so these must be taken out before the vector frees them.
  for (auto& m : many) Runtime::RemoveSystem(m.get());
  Runtime::RemoveSystem(&added);
}

TEST(Templates, ReferencesIntoTheTemplatePointAtTheCopy) {
  class Linked : public Component {
    TARVELO_COMPONENT(Linked)
   public:
    Handle<GameObject> part;
    Handle<Transform> partTransform;
    Handle<Recorder> recorder;
    std::vector<Handle<GameObject>> list;
    Handle<GameObject> outside;
  };
  GameObject* outside = CreateObject("Outside");
  GameObject* source = CreateObject("Car");
  GameObject* wheel = CreateObject("Wheel", &source->transform());
  source->transform().SetPosition({5, 0, 0});
  auto* linked = source->AddComponent<Linked>();
  linked->part = wheel;
  linked->partTransform = &wheel->transform();
  linked->recorder = AddRecorder(wheel, "W");  // added after Linked: fixed up once the copy stands
  // Covers handles inside a vector, and a reference to the template's own root, which must become
  // the copy's root.
  linked->list = {wheel, source};
  linked->outside = outside;

  // The placement given here replaces the template's (5, 0, 0). glm takes w first, so this
  // quaternion means no rotation.
  GameObject* copy = Instantiate(*source, glm::vec3(0, 0, 10), glm::quat(1, 0, 0, 0));
  auto* c = copy->GetComponent<Linked>();
  GameObject* copyWheel = &copy->transform().Child(0)->gameObject();
  EXPECT_EQ(c->part.Get(), copyWheel);
  EXPECT_EQ(c->partTransform.Get(), &copyWheel->transform());
  EXPECT_EQ(c->recorder.Get(), copyWheel->GetComponent<Recorder>());
  EXPECT_EQ(c->list[0].Get(), copyWheel);
  EXPECT_EQ(c->list[1].Get(), copy);
  EXPECT_EQ(c->outside.Get(), outside) << "references outside the template stay";
  EXPECT_EQ(copy->transform().Position(), glm::vec3(0, 0, 10));
  EXPECT_EQ(Instantiate(*source)->transform().Position(), glm::vec3(5, 0, 0)) << "template's own placement";
}

TEST(Activation, ChildFollowsParentAndReparenting) {
  GameObject* parent = CreateObject("P");
  GameObject* child = CreateObject("C", &parent->transform());
  // Only the parent's own flag changes: the child's activeSelf stays true while activeInHierarchy
  // turns false, so leaving the parent is enough to make it active again.
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform().SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
  // The roles are now swapped, with the parent below its former child, so the next call would
  // close a loop. It returns false.
  ASSERT_TRUE(parent->transform().SetParent(&child->transform()));
  EXPECT_FALSE(child->transform().SetParent(&parent->transform())) << "a cycle is refused";
}

}  // namespace
}  // namespace tarvelo
