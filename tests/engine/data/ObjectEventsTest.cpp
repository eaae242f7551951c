// Scene events bound to an object's life: created once, first frame once, each time it is shown.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// Three events on Panel call three different operations of the Receiver on R, whose log then shows
// which event fired and in what order.
TEST(ObjectEvents, FireWhenCreatedOnTheFirstFrameAndEachTimeTheObjectIsShown) {
  TempContent dir;
  ContentLibrary content(dir.Dir());
  const Json doc = {{"objects",
                     {{{"name", "R"}, {"components", {{{"type", "Receiver"}}}}},
                      {{"name", "Panel"},
                       {"components",
                        {{{"type", "ObjectEvents"},
                          {"fields",
                           {{"onCreated", {{{"target", "R"}, {"component", "Receiver"}, {"operation", "Ping"}}}},
                            {"onFirstFrame",
                             {{{"target", "R"}, {"component", "Receiver"}, {"operation", "TakeBool"}, {"argument", true}}}},
                            {"onActivated",
                             {{{"target", "R"}, {"component", "Receiver"}, {"operation", "TakeInt"}, {"argument", 3}}}}}}}}}}}}};
  const std::string text = doc.dump();
  // The loader keeps `content` by reference but its own copy of the text, so it must not run once
  // this test has returned.
  SceneManager::Register("Events", 0, [&content, text](Scene& scene, std::vector<std::string>& errors) {
    return LoadSceneText(content, "events.json", text, scene, errors);
  });
  ASSERT_TRUE(SceneManager::LoadScene("Events"));
  // Two frames, so that a first-frame event firing on every frame would show up as a second
  // "Bool".
  Runtime::Frame(0.02);
  Runtime::Frame(0.02);
  auto* receiver = FindObject("R")->GetComponent<Receiver>();
  // Created gives "Ping", shown gives "Int", first frame gives "Bool": activation comes before the
  // first frame.
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"Ping", "Int", "Bool"}));
  FindObject("Panel")->SetActive(false);
  // Panel is inactive now, so the lookup needs `true` to find it. Showing it again adds one "Int"
  // and repeats neither of the other two.
  FindObject("Panel", true)->SetActive(true);
  Runtime::Frame(0.02);
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"Ping", "Int", "Bool", "Int"}));
  Runtime::Reset();
  SceneManager::Clear();
}

}  // namespace
}  // namespace tarvelo::test
