/*
 * Gives each career test a fresh data folder, fixed frame steps and a set of registered scenes,
 * and removes it all afterwards. A test usually stores progress first, opens a scene by name,
 * presses elements by path and runs frames, then reads the progress file back. Scenes are only
 * registered during set-up, so nothing is loaded until Open is called. The helpers work on real
 * files and real pointer positions, so game code is exercised through the same file and input
 * calls.
 */
#pragma once
// Small career scenes written as scene data for the tests, a fresh data folder per case, and the
// helpers the cases share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiSettings.h"
#include "game/career/LevelData.h"
#include "game/career/ProgressFile.h"

namespace tarvelo::test {

namespace fs = std::filesystem;

// The search resumes behind the inserted text, so a replacement that contains the searched text
// isn't replaced again. The searched text must not be empty, as that would match at every
// position.
inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The level-selection screen: a scroll strip whose manager copies the button template into a
// row that grows with it. TOTAL is the number of levels.
inline constexpr const char* kSelection = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Template", "active": false, "components": [
      {"type": "UiRect", "fields": {"size": [120, 120]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"interactable": false, "onClick": [
        {"target": "Canvas/Template", "component": "Levels", "operation": "Play"}]}},
      {"type": "Levels", "fields": {"btn": "Canvas/Template", "LevelNo": "Canvas/Template/Number",
        "Stars": ["Canvas/Template/Star1", "Canvas/Template/Star2", "Canvas/Template/Star3"],
        "CurrentLevel": "Canvas/Template/Marker", "LockIcon": "Canvas/Template/Lock"}},
      {"type": "WatchAdToUnlock", "fields": {"btnWatchVideo": "Canvas/Template/Offer"}}],
     "children": [
      {"name": "Number", "active": false, "components": [{"type": "UiRect"}, {"type": "Text"}]},
      {"name": "Lock", "components": [{"type": "UiRect", "fields": {"size": [30, 30]}}]},
      {"name": "Star1", "active": false}, {"name": "Star2", "active": false}, {"name": "Star3", "active": false},
      {"name": "Marker", "active": false},
      {"name": "Offer", "active": false, "components": [
        {"type": "UiRect", "fields": {"offset": [0, -45], "size": [100, 30]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"target": "Canvas/Template", "component": "WatchAdToUnlock", "operation": "AfterWatchVideo"}]}}]}]},
    {"name": "Scroll", "components": [
      {"type": "UiRect", "fields": {"size": [1000, 200]}},
      {"type": "ScrollView", "fields": {"content": "Canvas/Scroll/Grid"}},
      {"type": "LevelManger", "fields": {"parentFirst": "Canvas/Scroll/Grid", "IconPrefab": "Canvas/Template",
        "zigzag": true, "FileName": "progress", "TotalLevels": TOTAL}}],
     "children": [
      {"name": "Grid", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [0, 0]}},
        {"type": "LayoutGroup", "fields": {"spacing": [30, 0], "padding": {"left": 20, "top": 40}, "fitWidth": true}}]}]}
  ]}
]})";

// Scene positions as the game has them: the first scene, the level selection (and its alias),
// the loading screen and the career scene.
class CareerTest : public ::testing::Test {
 protected:
  // The data folder is set before any scene can load, so what a test stores lands in its own
  // folder.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-career-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    Application::SetDataFolder(dir.string());
    Application::SetHeadless(true);
    Time::SetFixedFrameTime(kDt);
    UiSettings::SetScreenSize(1280, 720);
    Register("Home", 0, R"({"objects": []})");
    // TOTAL stands unquoted in the scene text, so it has to be replaced by a number before the
    // text can be read as JSON.
    Register("LevelSelection", 3, Replace(kSelection, "TOTAL", "5"));
    SceneManager::RegisterAlias("3_LevelSelection", "LevelSelection");
    Register("Loading", 4, R"({"objects": []})");
  }

  // The runtime is reset first, while the preferences and the data folder are still there for
  // objects that go away. The folder is deleted last.
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    // Restores the owner's rights, so that a folder a test has made read-only can still be
    // deleted.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }

  // The loader runs later, so it keeps its own copies of the name and text. It also uses this
  // fixture's content library and is therefore only usable while the fixture exists.
  void Register(const std::string& name, int position, std::string text) {
    SceneManager::Register(name, position, [this, name, text](Scene& scene, std::vector<std::string>& errors) {
      return LoadSceneText(content, name + ".json", text, scene, errors);
    });
  }

  // A failed assertion leaves only this helper, not the test that called it. The name given must
  // be the one the active scene reports.
  void Open(const std::string& scene) {
    ASSERT_TRUE(SceneManager::LoadScene(scene));
    Frames(2);
    ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors().front();
    ASSERT_EQ(SceneManager::ActiveScene()->name, scene);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
  }
  // Rounds to the nearest whole frame: 0.5 seconds runs 30 frames, 0.01 runs one and 0.005 runs
  // none.
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  // Also finds inactive objects, and throws on a wrong path so that callers never handle a null.
  static GameObject& Object(const std::string& path) {
    GameObject* o = FindObject(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // False as well when the object itself is active but a parent is hidden.
  static bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }

  // Presses and releases the middle of an element, as a finger would.
  static void Press(const std::string& path) {
    UiNode node;
    ASSERT_TRUE(UiLayout::Find(Object(path), node)) << path << " is not on a shown canvas";
    // Only the position is passed on, so an element covering this point would receive the press
    // instead.
    const glm::vec2 at = node.box.Center();
    UiEvents::PointerDown(0, at);
    UiEvents::PointerUp(0, at);
  }

  // Matches the FileName "progress" given to the manager in the selection scene.
  std::string ProgressPath() const { return (dir / "progress.dat").string(); }

  // A failed read marks the test as failed but still returns, so the data is then not meaningful.
  LevelData Stored() const {
    LevelData d;
    std::string why;
    EXPECT_TRUE(ReadProgressFile(ProgressPath(), d, why)) << why;
    return d;
  }

  void Store(const LevelData& d) const {
    std::string why;
    ASSERT_TRUE(WriteProgressFile(ProgressPath(), d, why)) << why;
  }

  void StoreBytes(const std::string& bytes) const {
    // Replaces the file with exactly these bytes, bypassing WriteProgressFile. The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(ProgressPath(), std::ios::binary) << bytes;
  }

  // Used both as the fixed frame time and as the step passed to each frame, which keeps the two in
  // agreement.
  static constexpr float kDt = 1.0f / 60.0f;
  ContentLibrary content{"."};
  fs::path dir;
};

}  // namespace tarvelo::test
