/*
 * Covers scene loading and the events scenes use. Load requests just queue a change; the builder
 * registered for the name runs at the end of a frame, so tests call Runtime::Frame before looking
 * at the active scene. They cover replaced, failed, held back and repeated loads, and objects that
 * outlive a change. The event tests separate bindings, which belong to the event and are copied
 * with it, from listeners, which can be removed and stay behind when it is copied.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneEvent.h"

namespace tarvelo {
namespace {

SceneBuilder OneObject(const std::string& name) {
  // The name is captured by value, because the builder is stored and runs long after this function
  // has returned.
  return [name](Scene& s, std::vector<std::string>&) {
    s.Create(name);
    return true;
  };
}

void RegisterScenes() {
  SceneManager::Register("Menu", 0, OneObject("MenuThing"));
  SceneManager::Register("City", 1, OneObject("CityThing"));
  SceneManager::RegisterAlias("Main Scene", "City");
  // Creates an object before it fails, so a test can tell whether partly built content leaks into
  // the running game.
  SceneManager::Register("Broken", 2, [](Scene& s, std::vector<std::string>& errors) {
    s.Create("Half");
    errors.push_back("broken.json: Half: bad field");
    return false;
  });
}

std::string Active() { return SceneManager::ActiveScene()->name; }

TEST(Scenes, LoadByNameAliasAndPositionAtEndOfFrame) {
  RegisterScenes();
  ASSERT_TRUE(SceneManager::LoadScene("Main Scene"));
  EXPECT_EQ(Active(), "") << "nothing changes before the frame ends";
  Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "City");
  EXPECT_NE(FindObject("CityThing"), nullptr);
  // A number selects by build position, so 0 means Menu.
  ASSERT_TRUE(SceneManager::LoadScene(0));
  Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_EQ(FindObject("CityThing"), nullptr);
  // An unknown name or position is refused at the call itself, so no frame is needed to see it.
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_FALSE(SceneManager::LoadScene(7));
  // The alias answers with the position of the scene it stands for.
  EXPECT_EQ(SceneManager::BuildIndexOf("Main Scene"), 1);
}

TEST(Scenes, OfTwoLoadsInOneFrameTheLastOneWins) {
  RegisterScenes();
  SceneManager::LoadScene("Menu");
  SceneManager::LoadScene("City");
  Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "City");
  // A second frame would bring up Menu if requests were queued instead of replaced.
  Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "City") << "the older request does not come back later";
}

TEST(Scenes, ReloadBuildsAFreshCopy) {
  RegisterScenes();
  SceneManager::LoadScene("City");
  Runtime::Frame(0.016);
  Handle<GameObject> before = FindObject("CityThing");
  // With the old object renamed, finding CityThing after the reload proves that a new one was
  // built.
  before->name = "Renamed";
  ASSERT_TRUE(SceneManager::ReloadActiveScene());
  Runtime::Frame(0.016);
  EXPECT_FALSE(before);
  EXPECT_NE(FindObject("CityThing"), nullptr);
}

TEST(Scenes, RefusedSceneKeepsTheCurrentOneAndSaysWhy) {
  RegisterScenes();
  SceneManager::LoadScene("Menu");
  Runtime::Frame(0.016);
  SceneManager::LoadScene("Broken");
  // The builder returns false here. Menu must stay active, Half must not be found, and the error
  // text must come through LastErrors unchanged.
  Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_EQ(FindObject("Half"), nullptr) << "never half-loaded";
  ASSERT_EQ(SceneManager::LastErrors().size(), 1u);
  EXPECT_EQ(SceneManager::LastErrors()[0], "broken.json: Half: bad field");
}

TEST(Scenes, BackgroundLoadWaitsForRelease) {
  RegisterScenes();
  SceneManager::LoadScene("Menu");
  Runtime::Frame(0.016);
  auto load = SceneManager::LoadSceneAsync("City");
  // Set before the first frame, or the switch could happen before the test holds it back. While
  // held, progress rests at 0.9 and isDone stays false; 1.0 comes with the actual switch.
  load->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  load->allowSceneActivation = true;
  Runtime::Frame(0.016);
  EXPECT_EQ(Active(), "City");
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
}

TEST(Scenes, LoadedEventAndPersistentObjects) {
  RegisterScenes();
  std::vector<std::string> loaded;
  SceneManager::SceneLoaded().AddListener([&](const std::string& name) { loaded.push_back(name); });
  GameObject* keeper = CreateObject("Keeper");
  DontDestroyOnLoad(keeper);
  // The child is not marked itself: it survives both changes because its parent does, and is still
  // found by its path.
  GameObject* child = CreateObject("KeeperChild", &keeper->transform());
  SceneManager::LoadScene("Menu");
  Runtime::Frame(0.016);
  SceneManager::LoadScene("City");
  Runtime::Frame(0.016);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "City"}));
  EXPECT_EQ(FindObject("Keeper"), keeper);
  EXPECT_EQ(FindObject("Keeper/KeeperChild"), child);
}

TEST(SceneEvents, BindingsAndListenersAreRemovedSeparately) {
  SceneEvent<int> event;
  std::vector<std::string> calls;
  event.AddBinding("Door Open()", [&](int v) { calls.push_back("bound " + std::to_string(v)); });
  const auto first = event.AddListener([&](int v) { calls.push_back("first " + std::to_string(v)); });
  event.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.Invoke(1);
  // Removes one listener by the id AddListener returned; the binding and the other listener still
  // run for 2.
  event.RemoveListener(first);
  event.Invoke(2);
  // Bindings are not listeners, so "bound 3" still appears.
  event.RemoveAllListeners();
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"bound 1", "first 1", "second 1", "bound 2", "second 2", "bound 3"}));
}

// A copy (a template's copy of a button) runs the bindings and none of the original's listeners;
// assigning an event makes the target such a copy too.
TEST(SceneEvents, CopiesKeepTheBindingsAndNoListeners) {
  SceneEvent<int> event;
  std::vector<std::string> calls;
  event.AddBinding("Door Open()", [&](int v) { calls.push_back("bound " + std::to_string(v)); });
  event.AddListener([&](int v) { calls.push_back("original " + std::to_string(v)); });

  SceneEvent<int> copy(event);
  EXPECT_EQ(copy.Bindings().size(), 1u);
  EXPECT_EQ(copy.ListenerCount(), 0u);
  copy.AddListener([&](int v) { calls.push_back("copy " + std::to_string(v)); });
  // The copy runs the binding and its own listener, and the original's listener stays silent.
  // Invoking the original next shows the reverse, so the two share no listener list.
  copy.Invoke(1);
  event.Invoke(2);

  SceneEvent<int> assigned;
  assigned.AddListener([&](int v) { calls.push_back("assigned " + std::to_string(v)); });
  // Assignment replaces what the target had, its own listener included, so just "bound 3" follows.
  assigned = event;
  assigned.Invoke(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"bound 1", "copy 1", "bound 2", "original 2", "bound 3"}));
}

TEST(SceneEvents, AListenerMayRemoveItselfWhileFiring) {
  SceneEvent<> event;
  int runs = 0;
  SceneEvent<>::ListenerId id = 0;
  // The id is captured by reference because it is not known until AddListener returns; by the time
  // the event fires it holds the real value.
  id = event.AddListener([&] {
    ++runs;
    event.RemoveListener(id);
  });
  // The first call removes the listener from the event that is firing it, and the second finds
  // nothing to run, so the count stays at 1.
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tarvelo
