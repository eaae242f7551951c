// The progress file's manager and the level buttons of the level-selection screen.
#include <sys/stat.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/career/LevelManger.h"
#include "game/career/Levels.h"
#include "game/career/ProgressStore.h"
#include "engine/core/Notice.h"
#include "engine/prefs/StorageFaults.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "game/state/GlobalValue.h"
#include "tests/game/career/CareerFixture.h"

namespace tarvelo {
namespace {

using test::CareerTest;
namespace fs = std::filesystem;

// Adds to the career fixture the readers these tests compare: the manager in memory, what each
// button shows, and the names of progress files moved aside.
class LevelSelection : public CareerTest {
 protected:
  // The names of progress files moved aside in the data folder.
  std::vector<std::string> MovedAside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      // The ending after the prefix differs from file to file, so only the prefix is matched.
      // Directory order is unspecified, so callers check that there is exactly one name before
      // they use the first.
      const std::string name = entry.path().filename().string();
      if (name.starts_with("progress.dat.unreadable-")) names.push_back(name);
    }
    return names;
  }

  // Throws when no manager is registered, so the test fails there instead of going through a null
  // pointer. A scene reload brings a new manager, so call this again after one rather than keeping
  // the reference.
  LevelManger& Manager() {
    LevelManger* m = LevelManger::ins.Get();
    if (!m) throw std::runtime_error("no progress manager");
    return *m;
  }

  // What button n shows: unlocked, its number, marker, offer, and how many stars.
  struct Look {
    bool unlocked;
    bool marker;
    bool offer;
    int stars;
    // Lets a test compare the whole look of a button at once; a field added here becomes part of
    // each such comparison.
    bool operator==(const Look&) const = default;
  };
  Look LookOf(int n) {
    const std::string b = "Canvas/Scroll/Grid/" + std::to_string(n);
    // Unlocked needs all three signs at once: the button takes presses, the lock is hidden and the
    // number is shown. The values follow the field order of Look, with the stars starting at 0.
    Look l{Object(b).GetComponent<Button>()->interactable && !Shown(b + "/Lock") && Shown(b + "/Number"),
           Shown(b + "/Marker"), Shown(b + "/Offer"), 0};
    // Counts the pictures shown, whichever they are: Star1 and Star3 alone would also give 2.
    for (int s = 1; s <= 3; ++s) l.stars += Shown(b + "/Star" + std::to_string(s)) ? 1 : 0;
    // The text is checked for a locked button too, although its number is hidden there.
    EXPECT_EQ(Object(b + "/Number").GetComponent<Text>()->text, std::to_string(n));
    return l;
  }
};

std::vector<bool> Unlocked(std::initializer_list<int> flags) {
  std::vector<bool> v;
  for (int f : flags) v.push_back(f != 0);
  return v;
}

TEST_F(LevelSelection, FirstLaunchBuildsFreshProgressAndTheGrid) {
  // A fatal assertion inside a helper ends only that helper. The wrapper ends the test as well, so
  // nothing below runs on a scene that did not open.
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  LevelManger& m = Manager();
  EXPECT_EQ(m.Levels, Unlocked({1, 0, 0, 0, 0}));
  EXPECT_EQ(m.Stars, std::vector<int>(5, 0));
  EXPECT_EQ(m.currentLevel, 1);
  const LevelData stored = Stored();
  // The fields are the stars, a number that stays 0 in these tests, the unlocked levels, and the
  // flag that asks for a rebuild. The flag is already false once the first launch has written the
  // file.
  EXPECT_EQ(stored, (LevelData{std::vector<int>(5, 0), 0, Unlocked({1, 0, 0, 0, 0}), false}));
  EXPECT_EQ(m.Data(), stored);

  // One button per level, named by number, in order, in a row the strip scrolls over.
  const auto& children = Object("Canvas/Scroll/Grid").transform().Children();
  ASSERT_EQ(children.size(), 5u);
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->gameObject().name, std::to_string(i + 1));
  UiNode grid, first, second;
  ASSERT_TRUE(UiLayout::Find(Object("Canvas/Scroll/Grid"), grid));
  ASSERT_TRUE(UiLayout::Find(Object("Canvas/Scroll/Grid/1"), first));
  ASSERT_TRUE(UiLayout::Find(Object("Canvas/Scroll/Grid/2"), second));
  // Five buttons of 120 and the four gaps of 30 between them, plus 20 over: 740. One button and
  // one gap make the step of 150 checked next.
  EXPECT_FLOAT_EQ(grid.box.w, 20 + 5 * 120 + 4 * 30);
  EXPECT_FLOAT_EQ(second.box.x - first.box.x, 150);

  EXPECT_EQ(LookOf(1), (Look{true, true, false, 0}));
  EXPECT_EQ(LookOf(2), (Look{false, false, true, 0})) << "the offer on the first locked level";
  for (int n = 3; n <= 5; ++n) EXPECT_EQ(LookOf(n), (Look{false, false, false, 0})) << n;
  EXPECT_FALSE(Shown("Canvas/Template")) << "the template stays hidden";
}

TEST_F(LevelSelection, StoredProgressIsUsedWidenedOrRebuilt) {
  const LevelData fresh{std::vector<int>(5, 0), 0, Unlocked({1, 0, 0, 0, 0}), false};
  // One file content and what the opened screen must make of it. The flags rebuilt and keptAside
  // are separate because a file can be replaced without being kept, as with the rebuild flag and
  // the empty file.
  struct Case {
    const char* what;
    std::string bytes;  // the file before the screen opens
    std::vector<bool> levels;
    std::vector<int> stars;
    int currentLevel;
    bool rebuilt;  // the file now holds fresh progress
    bool keptAside;  // the file did not read and was moved aside first
  };
  // Gives the encoded bytes as a string, so that real encodings and plain text fit the same field
  // of Case.
  auto encoded = [](const LevelData& d) {
    const auto b = EncodeLevelData(d);
    return std::string(b.begin(), b.end());
  };
  LevelData foreign = fresh;
  std::string otherClass = encoded(foreign);
  // The new name has the same nine characters, so the length of the data and the place of
  // everything after the name stay as they were. Only the class name differs.
  otherClass.replace(otherClass.find("LevelData"), 9, "LevelInfo");
  // The expected current level is the highest unlocked one, counted from 1 and held to the
  // screen's five levels: 1,1,0,1,0 gives 4 in spite of the gap, and seven open levels give 5,
  // although both arrays keep all seven entries.
  const Case cases[] = {
      {"gaps do not matter", encoded({std::vector<int>{3, 2, 0, 0, 0}, 0, Unlocked({1, 1, 0, 1, 0}), false}),
       Unlocked({1, 1, 0, 1, 0}), {3, 2, 0, 0, 0}, 4, false, false},
      {"short arrays gain locked levels", encoded({std::vector<int>{3}, 0, Unlocked({1, 1}), false}),
       Unlocked({1, 1, 0, 0, 0}), {3, 0, 0, 0, 0}, 2, false, false},
      {"null arrays", encoded({std::nullopt, 0, std::nullopt, false}), Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, 1,
       false, false},
      {"longer arrays keep their extra levels",
       encoded({std::vector<int>{3, 3, 3, 3, 2, 1, 1}, 0, Unlocked({1, 1, 1, 1, 1, 1, 1}), false}),
       Unlocked({1, 1, 1, 1, 1, 1, 1}), {3, 3, 3, 3, 2, 1, 1}, 5, false, false},
      {"level 1 is always open", encoded({std::vector<int>(5, 0), 0, Unlocked({0, 1, 0, 0, 0}), false}),
       Unlocked({1, 1, 0, 0, 0}), {0, 0, 0, 0, 0}, 2, false, false},
      {"the rebuild flag", encoded({std::vector<int>(5, 3), 0, Unlocked({1, 1, 1, 1, 1}), true}),
       Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, 1, true, false},
      {"another class", otherClass, Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, 1, true, true},
      {"a text file", "hello, progress\n", Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, 1, true, true},
      {"an empty file", "", Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The runtime is reset first and the bytes are stored before the scene opens, because the
    // manager takes its progress from the file while opening.
    Runtime::Reset();
    StoreBytes(c.bytes);
    ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
    EXPECT_EQ(Manager().Levels, c.levels);
    EXPECT_EQ(Manager().Stars, c.stars);
    EXPECT_EQ(Manager().currentLevel, c.currentLevel);
    // Only a rebuild is checked against the file. In the other cases the test looks at the manager
    // alone.
    if (c.rebuilt) {
      EXPECT_EQ(Stored(), fresh);
    }
    // A file that did not read is still in the data folder, beside the fresh one, as it was.
    const std::vector<std::string> aside = MovedAside();
    // The single name is asserted before it is used as an index; the copy must then match the
    // original byte for byte, and the problem text must give its new name.
    if (c.keptAside) {
      ASSERT_EQ(aside.size(), 1u);
      std::ifstream in(dir / aside[0], std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.bytes);
      EXPECT_NE(ProgressStore::Problem().find("was unreadable and moved aside: progress.dat -> " + aside[0]),
                std::string::npos)
          << ProgressStore::Problem();
      // Removed so that the next case again counts from none.
      fs::remove(dir / aside[0]);
    } else {
      // The message is evaluated only when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(aside.empty()) << aside.front();
    }
  }
}

TEST_F(LevelSelection, ButtonsShowTheirStarsAndTheMarker) {
  // Stars beyond the pictures show as many as there are; the highest unlocked level shows its
  // marker and no stars.
  Store({std::vector<int>{2, 7, 0, 3, 0}, 0, Unlocked({1, 1, 1, 1, 0}), false});
  // Level 4 is the highest one open, so the strip is expected at 3/5: the three levels before it,
  // over the five in all.
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  EXPECT_EQ(LookOf(1), (Look{true, false, false, 2}));
  EXPECT_EQ(LookOf(2), (Look{true, false, false, 3}));
  EXPECT_EQ(LookOf(3), (Look{true, false, false, 0}));
  // Level 4 has 3 stars stored, but as the highest unlocked level it shows the marker in their
  // place.
  EXPECT_EQ(LookOf(4), (Look{true, true, false, 0}));
  EXPECT_EQ(LookOf(5), (Look{false, false, true, 0}));
  // The strip ends scrolled to the highest unlocked level.
  EXPECT_FLOAT_EQ(Object("Canvas/Scroll").GetComponent<ScrollView>()->horizontalNormalizedPosition, 3.0f / 5);

  // The scene is opened again so that the buttons are built from the changed progress. Levels 1 to
  // 4 then show three stars each, even level 3, which had none, and the marker moves to level 5.
  Manager().UnlockAllLevel();
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(LookOf(n), (Look{true, false, false, 3})) << n;
  EXPECT_EQ(LookOf(5), (Look{true, true, false, 0}));
}

TEST_F(LevelSelection, CompletionsRecordAndReload) {
  // A starting state, one call on the manager, and the state it must leave both in memory and in
  // the file.
  struct Case {
    const char* what;
    int complete;  // the stored "Complete", -1 for none
    std::vector<bool> levels;
    // A plain function pointer is enough, since these lambdas capture nothing.
    void (*act)(LevelManger&);
    std::vector<bool> levelsAfter;
    std::vector<int> starsAfter;
    bool reloads;
  };
  // LevelCompleted takes the stars as its argument and the level from "Complete": with 3 stored,
  // stars[2] becomes 3 and levels[3] opens. LevelCompleteWithoutSceneChange works one level lower:
  // with 4 stored it also fills stars[2] and opens levels[3]. Completed and nextLevelbtn ignore
  // "Complete" and use the highest unlocked level: with two open, stars[1] is filled and levels[2]
  // opens. A level with no place in the arrays changes nothing, but the screen still reloads.
  const Case cases[] = {
      {"level 3 won", 3, Unlocked({1, 1, 1, 0, 0}), [](LevelManger& m) { m.LevelCompleted(3); },
       Unlocked({1, 1, 1, 1, 0}), {0, 0, 3, 0, 0}, true},
      {"at the last level nothing is stored", 2, Unlocked({1, 1, 1, 1, 1}), [](LevelManger& m) { m.LevelCompleted(3); },
       Unlocked({1, 1, 1, 1, 1}), {0, 0, 0, 0, 0}, true},
      {"one level later, no reload", 4, Unlocked({1, 1, 1, 0, 0}),
       [](LevelManger& m) { m.LevelCompleteWithoutSceneChange(2); }, Unlocked({1, 1, 1, 1, 0}), {0, 0, 2, 0, 0}, false},
      {"the highest unlocked one", -1, Unlocked({1, 1, 0, 0, 0}), [](LevelManger& m) { m.Completed(3); },
       Unlocked({1, 1, 1, 0, 0}), {0, 3, 0, 0, 0}, true},
      {"on video: one star", -1, Unlocked({1, 0, 0, 0, 0}), [](LevelManger& m) { m.nextLevelbtn(); },
       Unlocked({1, 1, 0, 0, 0}), {1, 0, 0, 0, 0}, true},
      {"no level played: only what lies inside", -1, Unlocked({1, 0, 0, 0, 0}),
       [](LevelManger& m) { m.LevelCompleted(3); }, Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, true},
      {"a level past the arrays", 9, Unlocked({1, 0, 0, 0, 0}), [](LevelManger& m) { m.LevelCompleted(3); },
       Unlocked({1, 0, 0, 0, 0}), {0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    // Without this, the "Complete" of one case would still be there for the cases that need it
    // absent.
    Prefs::DeleteAll();
    if (c.complete >= 0) Prefs::SetInt("Complete", c.complete);
    Store({std::vector<int>(5, 0), 0, c.levels, false});
    ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
    // Kept to tell the old manager from the new one. Its fields are read only before the next
    // frame; after that the address is compared and not followed.
    LevelManger* before = &Manager();
    c.act(*before);
    EXPECT_EQ(before->Levels, c.levelsAfter);
    EXPECT_EQ(before->Stars, c.starsAfter);
    EXPECT_EQ(Stored(), (LevelData{c.starsAfter, 0, c.levelsAfter, false}));
    // The reload waits for the next frame, which is why the checks above can still read the
    // manager that was called.
    Frames(1);
    EXPECT_EQ(LevelManger::ins.Get() != before, c.reloads) << "a reload makes a new manager";
  }
}

TEST_F(LevelSelection, ResetMakesTheNextLaunchAFirstLaunch) {
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  const LevelData first = Stored();
  // Level 1 counts as the one played, so LevelCompleted opens level 2. Completed then works on
  // level 2, now the highest, and opens level 3.
  Prefs::SetInt("Complete", 1);
  Manager().LevelCompleted(3);
  Frames(1);
  // Fetched anew, because the reload in the frame before has replaced the manager.
  Manager().Completed(2);
  Frames(1);
  EXPECT_EQ(Manager().currentLevel, 3);
  Manager().Reset();
  // Reset itself only stores the flag and sets the current level back. The fresh file comes when
  // the screen opens again and finds the flag, and it equals the first launch's file, flag
  // cleared.
  EXPECT_TRUE(Stored().IsGameStartedFirstTime);
  EXPECT_EQ(Manager().currentLevel, 1);
  Frames(2);  // the screen reloads and rebuilds
  EXPECT_EQ(Stored(), first);
  EXPECT_EQ(Manager().Levels, Unlocked({1, 0, 0, 0, 0}));
  EXPECT_EQ(LookOf(2), (Look{false, false, true, 0}));
}

TEST_F(LevelSelection, WatchingTheOfferUnlocksTheNextLevel) {
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  // The offer sits on the first locked level but completes the one before it: level 1 gets three
  // stars and level 2 opens. The offer then moves on to level 3.
  Press("Canvas/Scroll/Grid/2/Offer");
  Frames(2);
  EXPECT_EQ(Stored(), (LevelData{std::vector<int>{3, 0, 0, 0, 0}, 0, Unlocked({1, 1, 0, 0, 0}), false}));
  EXPECT_EQ(LookOf(1), (Look{true, false, false, 3}));
  EXPECT_EQ(LookOf(2), (Look{true, true, false, 0}));
  EXPECT_EQ(LookOf(3), (Look{false, false, true, 0}));
  EXPECT_FALSE(Shown("Canvas/Scroll/Grid/4/Offer"));
}

TEST_F(LevelSelection, PressingALevelStoresItAndOpensLoading) {
  Store({std::vector<int>(5, 3), 0, Unlocked({1, 1, 1, 1, 1}), false});
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  Press("Canvas/Scroll/Grid/1");  // a locked level would not take the press; an open one does
  Frames(1);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Loading");
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  // Scrolled to the far end first, so that button 4 is in reach of the press.
  Object("Canvas/Scroll").GetComponent<ScrollView>()->SetHorizontalNormalizedPosition(1);
  Press("Canvas/Scroll/Grid/4");
  Frames(1);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Loading");
  // The press stores the same number under both keys. "Complete" is the one LevelCompleted later
  // reads to know which level was won.
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 4);
  EXPECT_EQ(Prefs::GetInt("Complete"), 4);
  EXPECT_EQ(GlobalValue::LevelNo(), 4);
}

TEST_F(LevelSelection, TheStripShowsTheMarkedLevelAndItsOfferAndScrollsByHand) {
  // The usual scene text with twelve levels filled in, enough to make the strip longer than the
  // screen.
  Register("Twelve", 8, test::Replace(test::kSelection, "TOTAL", "12"));
  // Twelve entries with only the last one locked, so level 11 carries the marker and level 12 the
  // offer.
  std::vector<bool> eleven(12, true);
  eleven[11] = false;
  // Two opposite corners are enough to show that one upright box lies within another. They are
  // drawn in by 1 so that a box flush with the edge of the view still counts as inside.
  const auto inView = [this](const std::string& path) {
    UiNode node;
    EXPECT_TRUE(UiLayout::Find(Object(path), node)) << path;
    return node.clip.Contains({node.box.x + 1, node.box.y + 1}) &&
           node.clip.Contains({node.box.x + node.box.w - 1, node.box.y + node.box.h - 1});
  };
  // Wide, nearly square and very wide screens, as each shows a different stretch of the strip.
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{2520, 1080}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Runtime::Reset();
    // Set before the scene opens, since the strip chooses its position for the screen it finds.
    UiSettings::SetScreenSize(w, h);
    Store({std::vector<int>(12, 3), 0, eleven, false});
    ASSERT_NO_FATAL_FAILURE(Open("Twelve"));
    // The level it marks and the offer beside it are whole in the view: no swipe needed.
    EXPECT_TRUE(inView("Canvas/Scroll/Grid/11"));
    EXPECT_TRUE(inView("Canvas/Scroll/Grid/12/Offer"));
    Press("Canvas/Scroll/Grid/12/Offer");
    Frames(2);
    // Index 11 is level 12, the last one and the only one that was locked.
    EXPECT_TRUE(Stored().Levels->at(11)) << "pressed without a swipe";
  }
  UiSettings::SetScreenSize(1280, 720);

  // By hand: a drag that starts on a locked tile, the wheel, the arrow keys.
  Runtime::Reset();
  // With no file the progress starts fresh, so tile 4 is locked, as the drag below needs.
  fs::remove(ProgressPath());
  ASSERT_NO_FATAL_FAILURE(Open("Twelve"));
  ScrollView& strip = *Object("Canvas/Scroll").GetComponent<ScrollView>();
  // A fixed step, so the distance expected of the arrow key is known here; the wheel's distance is
  // worked out from the strip's own wheelStep.
  strip.arrowStep = 150;
  strip.SetHorizontalNormalizedPosition(0);
  Frames(1);
  // The left edge of the grid on the screen: it falls as the strip moves on to later levels and
  // rises as it moves back.
  const auto left = [this] {
    UiNode node;
    UiLayout::Find(Object("Canvas/Scroll/Grid"), node);
    return node.box.x;
  };
  const float start = left();
  UiNode tile;
  ASSERT_TRUE(UiLayout::Find(Object("Canvas/Scroll/Grid/4"), tile));
  ASSERT_FALSE(Manager().Levels[3]) << "a locked tile";
  UiEvents::PointerDown(-1, tile.box.Center());
  // Both moves are measured from the point where the pointer went down, so the drag comes to 200
  // in all, not 300.
  UiEvents::PointerMove(-1, tile.box.Center() + glm::vec2(-100, 0));
  UiEvents::PointerMove(-1, tile.box.Center() + glm::vec2(-200, 0));
  UiEvents::PointerUp(-1, tile.box.Center() + glm::vec2(-200, 0));
  EXPECT_NEAR(left(), start - 200, 0.5f) << "the strip follows the hand";
  // The result tells whether something under the pointer took the wheel. Two notches down move the
  // strip by two wheel steps.
  EXPECT_TRUE(UiEvents::Wheel(tile.box.Center(), {0, -2}));
  EXPECT_NEAR(left(), start - 200 - 2 * strip.wheelStep, 0.5f) << "the wheel towards the player shows more";
  InputFeed::Key("left", true);
  InputFeed::Key("left", false);
  EXPECT_NEAR(left(), start - 200 - 2 * strip.wheelStep + 150, 0.5f) << "an arrow steps back";
  // Far more notches than the strip has room for, to show that the position stops at 1.
  for (int i = 0; i < 20; ++i) UiEvents::Wheel(tile.box.Center(), {0, -5});
  EXPECT_FLOAT_EQ(strip.horizontalNormalizedPosition, 1) << "as far as the strip goes";
  EXPECT_FALSE(UiEvents::Wheel({5, 5}, {0, 1})) << "no strip under the corner";
}

TEST_F(LevelSelection, TheNewestLiveManagerIsRegistered) {
  // Two managers for the same file in one scene: the first registers, and the object of the second
  // is removed.
  Register("Twice", 7, R"({"objects": [
    {"name": "A", "components": [{"type": "LevelManger", "fields": {"FileName": "progress", "TotalLevels": 2}}]},
    {"name": "B", "components": [{"type": "LevelManger", "fields": {"FileName": "progress", "TotalLevels": 2}}]}]})");
  ASSERT_NO_FATAL_FAILURE(Open("Twice"));
  EXPECT_EQ(&LevelManger::ins->gameObject(), &Object("A"));
  EXPECT_EQ(FindObject("B", true), nullptr) << "the second one goes";
  // The registration goes with its scene; the next scene's manager takes it.
  ASSERT_NO_FATAL_FAILURE(Open("Loading"));
  // The handle reads as empty once its manager has gone with the scene, so it can be tested
  // without touching a dead object.
  EXPECT_FALSE(LevelManger::ins);
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  EXPECT_EQ(&LevelManger::ins->gameObject(), &Object("Canvas/Scroll"));
}

TEST_F(LevelSelection, AFailedSaveLeavesTheOldFileWhole) {
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  const LevelData before = Stored();
  // Something in the way of the new file: the save fails before the old one is touched.
  fs::create_directory(ProgressTempPath(ProgressPath()));
  // Opens level 2 in memory, then fails to save. The file and the manager differ from here on, and
  // the two checks below hold both sides.
  Manager().Completed(3);
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(Manager().Levels[1]) << "the progress in memory stays";
}

TEST_F(LevelSelection, AFailedSaveIsKeptToldAndWrittenWhenItCanBe) {
  // One kind of storage fault, the words the player must be told for it, and the event that brings
  // the next try.
  struct Case {
    const char* what;
    StorageFaults::Kind fault;
    const char* told;
    // Has to be a std::function, because one of these lambdas captures the fixture, which a plain
    // function pointer cannot hold.
    std::function<void()> retry;  // what brings the second try, with the fault gone
  };
  const Case cases[] = {
      {"a full disk, the next save", StorageFaults::Kind::Full, "the disk is full",
       [this] { Manager().UnlockAllLevel(); }},
      {"a read-only folder, a pause", StorageFaults::Kind::ReadOnly, "read-only", [] { Runtime::ApplicationPause(true); }},
      {"a failing disk, quitting", StorageFaults::Kind::WriteError, "errors", [] { Runtime::ApplicationQuit(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    fs::remove(ProgressPath());
    ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
    const LevelData before = Stored();
    // Set only after the screen has opened and written its fresh file, so there is a good old file
    // for the failed save to leave alone.
    StorageFaults::Set(c.fault);
    Manager().Completed(3);
    EXPECT_EQ(Stored(), before) << "the old file stays whole";
    ASSERT_EQ(Notices::Current().size(), 1u);
    EXPECT_NE(Notices::Current()[0].text.find("Progress could not be saved"), std::string::npos);
    EXPECT_NE(Notices::Current()[0].text.find(c.told), std::string::npos) << Notices::Current()[0].text;
    EXPECT_TRUE(ProgressStore::HasUnsaved());
    EXPECT_NE(ProgressStore::Problem().find("progress.dat: not saved yet"), std::string::npos) << ProgressStore::Problem();

    // The screen reloads: it shows the won level, not the stale file.
    Frames(2);
    // The file still has only level 1 open, so the new manager must have got level 2 from the
    // progress waiting in memory.
    EXPECT_EQ(Manager().Levels, Unlocked({1, 1, 0, 0, 0}));
    EXPECT_EQ(LookOf(1), (Look{true, false, false, 3}));

    // Still failing: nothing more is said.
    Runtime::ApplicationPause(true);
    // Ends the pause that made the failed try, so that the pause in the second case counts as a
    // new one.
    Runtime::ApplicationPause(false);
    EXPECT_EQ(Notices::History().size(), 1u);
    // Cleared before the retry but not enough by itself: the write needs one of the events in the
    // table.
    StorageFaults::Set(StorageFaults::Kind::None);
    c.retry();
    Runtime::ApplicationPause(false);
    EXPECT_FALSE(ProgressStore::HasUnsaved());
    EXPECT_EQ(ProgressStore::Problem(), "");
    EXPECT_TRUE(Stored().Levels->at(1)) << "the won level is in the file";
    // Two notices for the whole episode: the first failure and the recovery. The failed try in
    // between adds none.
    ASSERT_EQ(Notices::History().size(), 2u);
    EXPECT_EQ(Notices::History()[1].text, "Progress is saved again.");
  }
}

TEST_F(LevelSelection, UnsavedProgressIsWrittenWhenTheSettingsCanBeSavedAgain) {
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  // A settings save that works, made before the fault so that the failure at the next one is a
  // change.
  Prefs::SetInt("x", 1);
  StorageFaults::Set(StorageFaults::Kind::Full);
  Manager().Completed(3);
  Prefs::SetInt("x", 2);  // the settings cannot be saved either
  StorageFaults::Set(StorageFaults::Kind::None);
  // The fault is gone, but nothing has tried to write since, so the progress is still waiting.
  EXPECT_TRUE(ProgressStore::HasUnsaved());
  Prefs::SetInt("x", 3);  // room again: the store says so, and the progress goes with it
  EXPECT_FALSE(ProgressStore::HasUnsaved());
  EXPECT_TRUE(Stored().Levels->at(1));
}

TEST_F(LevelSelection, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver) {
  StoreBytes("not progress");
  // Set after the bad bytes are in place and before the screen opens, so that moving the file
  // aside is what fails.
  StorageFaults::Set(StorageFaults::Kind::ReadOnly);
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  EXPECT_EQ(Manager().Levels, Unlocked({1, 0, 0, 0, 0})) << "fresh progress in memory";
  EXPECT_TRUE(MovedAside().empty());
  std::ifstream kept(ProgressPath(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "not progress");
  StorageFaults::Set(StorageFaults::Kind::None);
  // Starts from the fresh progress in memory, so level 2 opens. This is the first save that can
  // both move the old file and write a new one.
  Manager().Completed(3);
  // The save moves it aside first; the file written is the new progress.
  ASSERT_EQ(MovedAside().size(), 1u);
  EXPECT_TRUE(Stored().Levels->at(1));
  std::ifstream in(dir / MovedAside()[0], std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "not progress");
}

TEST_F(LevelSelection, AReadOnlyFolderLeavesTheOldFileWhole) {
  // Permission bits do not bind the superuser, so the save would succeed and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
  ASSERT_NO_FATAL_FAILURE(Open("LevelSelection"));
  const LevelData before = Stored();
  // Takes the real write permission away instead of setting a fault, so the refusal comes from the
  // file system itself. Reading is still allowed, so Stored() works below.
  fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Manager().Completed(3);
  EXPECT_EQ(Stored(), before);
  // Gives the owner the write permission back, without which files in the folder could not be
  // created or removed afterwards.
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(fs::exists(ProgressTempPath(ProgressPath())));
}

}  // namespace
}  // namespace tarvelo
