// Scene changes made by bindings: by name, by position, a reload, and a name no list has.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneChanger.h"

namespace tarvelo {
namespace {

TEST(SceneChanger, LoadsByNameAndPositionReloadsAndStaysOnAnUnknownName) {
  // Counts how often a scene is built, the only way to tell a reload from no change, as the name
  // stays the same.
  int builds = 0;
  auto scene = [&builds](Scene& s, std::vector<std::string>&) {
    ++builds;
    s.Create("Thing");
    return true;
  };
  SceneManager::Register("Garage", 2, scene);
  SceneManager::Register("Loading", 4, scene);
  ASSERT_TRUE(SceneManager::LoadScene("Garage"));
  Runtime::Frame(0.02);
  // Makes a new button object for each call, because a scene change takes the earlier one away
  // with its scene. The frame after the operation lets the change happen before the name is read.
  auto change = [](const char* op, const Value& arg) {
    GameObject* o = CreateObject("Buttons");
    o->AddComponent<SceneChanger>();
    std::string error;
    EXPECT_TRUE(InvokeOperation(*o, "SceneChanger", op, arg, &error)) << error;
    Runtime::Frame(0.02);
    return SceneManager::ActiveScene()->name;
  };
  EXPECT_EQ(change("LoadScene", std::string("Loading")), "Loading");
  EXPECT_EQ(change("LoadSceneAt", 2), "Garage");
  const int before = builds;
  EXPECT_EQ(change("ReloadScene", std::monostate{}), "Garage");
  EXPECT_EQ(builds, before + 1);
  Log::ClearRecent();
  // The operation itself still succeeds for an unknown name; the failure shows only in the log,
  // cleared just before.
  EXPECT_EQ(change("LoadScene", std::string("MainMenu")), "Garage");
  EXPECT_NE(Log::Recent().find("MainMenu"), std::string::npos);
}

}  // namespace
}  // namespace tarvelo
