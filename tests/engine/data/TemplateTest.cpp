// Templates: copies of template files and of inactive scene objects refer to themselves.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// Compares with a tolerance because turned directions come out of sines and cosines, where a 0 is
// seldom exact.
void NearVec(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Makes the scene of `text` (read from the current content) the live active scene.
void GoLive(const std::string& text) {
  // The text is captured by value, since the builder stays registered after this function has
  // returned. CurrentContent is asked only when the scene is built, so a test has to call
  // SetContentDir before GoLive.
  SceneManager::Register("Level", 0, [text](Scene& scene, std::vector<std::string>& errors) {
    return LoadSceneText(CurrentContent(), "Level.json", text, scene, errors);
  });
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(SceneManager::LoadScene("Level"));
  Runtime::Frame(0.016);
  ASSERT_EQ(SceneManager::ActiveScene()->name, "Level") << Joined(SceneManager::LastErrors());
}

// The copy's Probe refers into the copy, never into the template, and its binding calls the copy.
void ExpectSelfContained(GameObject& copy, GameObject& templateRoot) {
  // Needs a copy with a Flag child that carries a Receiver, and a copy that has not fired yet:
  // Flag must end at exactly one call, so a second check of the same copy would fail. The
  // template's Flag is compared with its own count from before.
  auto* probe = copy.GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  GameObject* flag = copy.transform().Find("Flag") ? &copy.transform().Find("Flag")->gameObject() : nullptr;
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(probe->target.Get(), flag);
  EXPECT_EQ(probe->receiver.Get(), flag->GetComponent<Receiver>());
  EXPECT_EQ(probe->pivot.Get(), &copy.transform());
  auto* templateFlag = templateRoot.transform().Find("Flag")->gameObject().GetComponent<Receiver>();
  const int before = templateFlag->calls;
  probe->Fire();
  EXPECT_EQ(flag->GetComponent<Receiver>()->calls, 1);
  EXPECT_EQ(templateFlag->calls, before) << "the binding still calls the template";
}

TEST(Templates, CopiesOfATemplateFileReferToTheCopy) {
  TempContent dir;
  dir.WriteShared();
  SetContentDir(dir.Dir());
  // Holder stands at x = 100 so that local and world positions differ for the copies placed under
  // it.
  GoLive(R"({"objects": [{"name": "Holder", "transform": {"position": [100, 0, 0]}}]})");
  GameObject* source = FindTemplate("Marker");
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source->scene(), SceneManager::ActiveScene()) << "template roots live outside the scene";

  GameObject* top = InstantiateTemplate("Marker");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->scene(), SceneManager::ActiveScene());
  EXPECT_EQ(top->transform().Parent(), nullptr);
  EXPECT_TRUE(top->activeInHierarchy());
  // Without a place given, the copy keeps the template's own position and its turn towards +x.
  NearVec(top->transform().Position(), {0, 0, 7});
  NearVec(top->transform().Forward(), {1, 0, 0});
  ExpectSelfContained(*top, *source);

  Transform& holder = FindObject("Holder")->transform();
  GameObject* under = InstantiateTemplate("Marker", &holder);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->transform().Parent(), &holder);
  // The template's position is taken as local to the parent, which puts this copy at (100, 0, 7)
  // in the world.
  NearVec(under->transform().LocalPosition(), {0, 0, 7});
  ExpectSelfContained(*under, *source);

  // A position and rotation given here are in world space and replace the template's own. Under
  // Holder, world (1, 2, 3) means local (-99, 2, 3). Half a turn about y makes +z face -z; added
  // to the template's own turn it would face -x instead.
  GameObject* placed = InstantiateTemplate("Marker", {1, 2, 3}, Transform::FromEuler({0, 180, 0}), &holder);
  ASSERT_NE(placed, nullptr);
  NearVec(placed->transform().Position(), {1, 2, 3});
  NearVec(placed->transform().Forward(), {0, 0, -1});
  ExpectSelfContained(*placed, *source);

  EXPECT_EQ(InstantiateTemplate("Nowhere"), nullptr);
}

TEST(Templates, CopiesPlacedBySceneFilesAreBuiltWithTheScene) {
  TempContent dir;
  dir.WriteShared();
  SetContentDir(dir.Dir());
  // M2 changes some values of its copy, while Parent holds an unchanged one that keeps the
  // template's name. Watcher points into both copies by path, which works only if references are
  // resolved after the copies have been built.
  GoLive(R"({"objects": [
    {"name": "First"},
    {"template": "Marker", "name": "M2", "transform": {"position": [5, 0, 0]},
     "components": [{"type": "Probe", "fields": {"count": 3}}]},
    {"name": "Parent", "children": [{"template": "Marker"}]},
    {"name": "Watcher", "components": [{"type": "Probe", "fields": {"target": "M2/Flag", "receiver": "Parent/Marker/Flag"}}]}
  ]})");
  Scene* scene = SceneManager::ActiveScene();
  std::vector<std::string> roots;
  for (GameObject* r : scene->Roots()) roots.push_back(r->name);
  EXPECT_EQ(roots, (std::vector<std::string>{"First", "M2", "Parent", "Watcher"})) << "file order, no helper objects";

  GameObject* source = FindTemplate("Marker");
  GameObject* m2 = scene->Find("M2");
  ASSERT_NE(m2, nullptr);
  NearVec(m2->transform().Position(), {5, 0, 0});
  // The template's rotation stays when only the position is given.
  NearVec(m2->transform().Forward(), {1, 0, 0});
  ASSERT_EQ(m2->GetComponents<Probe>().size(), 1u) << "a component the copy has is changed, not added";
  EXPECT_EQ(m2->GetComponent<Probe>()->count, 3);
  // Overriding count must leave the copy's other fields alone, including its references and its
  // binding.
  ExpectSelfContained(*m2, *source);

  GameObject* nested = scene->Find("Parent/Marker");
  ASSERT_NE(nested, nullptr);
  ExpectSelfContained(*nested, *source);

  auto* watcher = scene->Find("Watcher")->GetComponent<Probe>();
  EXPECT_EQ(watcher->target.Get(), scene->Find("M2/Flag"));
  EXPECT_EQ(watcher->receiver.Get(), scene->Find("Parent/Marker/Flag")->GetComponent<Receiver>());
}

TEST(Templates, InactiveSceneObjectsServeAsTemplates) {
  TempContent dir;
  SetContentDir(dir.Dir());
  // Proto refers to Outside, which comes later in the file, and to its own child by the full path
  // Proto/Part. The binding has no argument of its own, so TakeInt gets the value the event is
  // invoked with.
  GoLive(R"({"objects": [
    {"name": "Proto", "active": false,
     "components": [{"type": "Probe", "fields": {"target": "Proto/Part", "pivot": "Outside",
       "onScore": [{"target": "Proto/Part", "component": "Receiver", "operation": "TakeInt"}]}}],
     "children": [{"name": "Part", "components": [{"type": "Receiver"}]}]},
    {"name": "Outside"}
  ]})");
  Scene* scene = SceneManager::ActiveScene();
  GameObject* proto = scene->Find("Proto");
  ASSERT_NE(proto, nullptr);
  GameObject* copy = Instantiate(*proto, glm::vec3(1, 2, 3), Transform::FromEuler({0, 90, 0}));
  EXPECT_FALSE(copy->activeSelf()) << "a copy of an inactive object starts inactive";
  copy->SetActive(true);
  auto* probe = copy->GetComponent<Probe>();
  GameObject* part = &copy->transform().Find("Part")->gameObject();
  EXPECT_EQ(probe->target.Get(), part);
  EXPECT_EQ(probe->pivot.Get(), &scene->Find("Outside")->transform()) << "references out of the template are kept";
  NearVec(copy->transform().Position(), {1, 2, 3});
  // 42 travels through the copied onScore to TakeInt on the copy's Part; the Part of Proto must
  // stay at 0.
  probe->Score(42);
  EXPECT_EQ(part->GetComponent<Receiver>()->lastInt, 42);
  EXPECT_EQ(scene->Find("Proto/Part")->GetComponent<Receiver>()->lastInt, 0);
}

}  // namespace
}  // namespace tarvelo::test
