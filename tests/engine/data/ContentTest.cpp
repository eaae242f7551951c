// The content folder: scene list with aliases, resources by name, and the content check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <sys/wait.h>

#include "engine/core/Runtime.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// Three good scenes whose positions 0, 3 and 5 leave gaps, so a build position cannot be mistaken
// for an index into the list. Together they hold four objects, a number the content check test
// relies on.
void WriteSceneList(const TempContent& dir) {
  dir.Write("scenes.json", R"({"scenes": [
    {"name": "Menu", "position": 0, "file": "scenes/Menu.json"},
    {"name": "LevelSelection", "position": 3, "file": "scenes/Levels.json", "aliases": ["3_LevelSelection"]},
    {"name": "Main Scene", "position": 5, "file": "scenes/Main.json", "aliases": ["5_MainScene"]}
  ]})");
  dir.Write("scenes/Menu.json", R"({"objects": [{"name": "MenuCanvas"}]})");
  dir.Write("scenes/Levels.json", R"({"objects": [{"name": "LevelGrid"}]})");
  dir.Write("scenes/Main.json", R"({"objects": [{"name": "City", "children": [{"name": "Car"}]}]})");
}

TEST(SceneList, NamesAliasesAndPositionsLeadToTheSameScene) {
  TempContent dir;
  WriteSceneList(dir);
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadSceneList(dir.Dir(), &errors)) << Joined(errors);
  // Loading the list also makes its folder the current content, which the scene loads below depend
  // on.
  EXPECT_EQ(CurrentContent().Dir(), dir.Dir());
  EXPECT_EQ(SceneManager::BuildIndexOf("3_LevelSelection"), 3);
  EXPECT_EQ(SceneManager::BuildIndexOf("5_MainScene"), 5);
  EXPECT_EQ(SceneManager::NameOf(3), "LevelSelection");

  // What is asked for, the name the active scene must then have, and an object path that exists
  // only in that scene's file. An alias is accepted for loading, but the active scene goes by its
  // listed name.
  struct Step {
    std::string load;
    std::string active;
    const char* object;
  };
  // Aliases and names alternate, and LevelSelection is entered by its alias and later by its name,
  // so both ways must lead to the same file even after other scenes were active.
  const Step steps[] = {{"3_LevelSelection", "LevelSelection", "LevelGrid"},
                        {"Menu", "Menu", "MenuCanvas"},
                        {"5_MainScene", "Main Scene", "City/Car"},
                        {"LevelSelection", "LevelSelection", "LevelGrid"},
                        {"Main Scene", "Main Scene", "City"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.load);
    ASSERT_TRUE(SceneManager::LoadScene(s.load));
    // One frame runs between the request and the checks, so the scene change has been carried out
    // by the time the active scene is read.
    Runtime::Frame(0.016);
    EXPECT_EQ(SceneManager::ActiveScene()->name, s.active);
    EXPECT_NE(FindObject(s.object), nullptr);
  }
  ASSERT_TRUE(SceneManager::LoadScene(0));
  Runtime::Frame(0.016);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Menu");
  EXPECT_FALSE(SceneManager::LoadScene("4_Missing"));
}

// A faulty scene list with all the messages it must give. They are compared as a whole list, so
// their number and order count too.
struct BadList {
  const char* what;
  const char* text;
  std::vector<std::string> messages;  // after "<dir>/scenes.json: "
};

TEST(SceneList, ProblemsOfTheListAreEachNamed) {
  // Reading goes on after a problem where it can: the last case has four entries and gives five
  // messages, two of them for scenes[3]. Text that does not parse gives just one, placed at 1:13
  // because the input ends after its twelfth character.
  const BadList cases[] = {
      {"not JSON", "{\"scenes\": [", {"1:13: parse error: unexpected end of input; expected a value"}},
      {"not a list", R"({"scenes": {}})", {"the scene list is an object {\"scenes\": [...]}"}},
      {"alias that is a name", R"({"scenes": [{"name": "Menu", "file": "scenes/Menu.json"},
        {"name": "Garage", "file": "scenes/Menu.json", "aliases": ["Menu"]}]})",
       {"the alias \"Menu\" is already a scene name or alias"}},
      {"alias twice", R"({"scenes": [{"name": "A", "file": "scenes/Menu.json", "aliases": ["X"]},
        {"name": "B", "file": "scenes/Menu.json", "aliases": ["X"]}]})",
       {"the alias \"X\" is already a scene name or alias"}},
      {"name and position twice", R"({"scenes": [{"name": "A", "position": 2, "file": "scenes/Menu.json"},
        {"name": "A", "position": 2, "file": "scenes/Menu.json"}]})",
       {"scenes[1]: the name \"A\" is used twice", "scenes[1]: build position 2 is used twice"}},
      {"missing file and a way out", R"({"scenes": [{"name": "A", "file": "scenes/Nope.json"},
        {"name": "B", "file": "../outside.json"}]})",
       {"scenes[0]: missing scene file \"scenes/Nope.json\"", "scenes[1]: missing scene file \"../outside.json\""}},
      {"bad entries", R"({"scenes": [3, {"file": "scenes/Menu.json"}, {"name": "C", "position": -1, "file": "scenes/Menu.json"},
        {"name": "D", "file": "scenes/Menu.json", "aliases": "E", "build": 1}]})",
       {"scenes[0]: expected an object", "scenes[1]: \"name\" is a text",
        "scenes[2]: \"position\" is a whole number from 0", "scenes[3]: unknown key \"build\" (name, position, file, aliases)",
        "scenes[3]: \"aliases\" is a list of names"}},
  };
  for (const BadList& c : cases) {
    SCOPED_TRACE(c.what);
    TempContent dir;
    dir.Write("scenes/Menu.json", R"({"objects": []})");
    dir.Write("outside.json", R"({"objects": []})");
    dir.Write("content/scenes.json", c.text);
    const std::string content = dir.Path("content");
    std::vector<std::string> errors;
    // The content folder is a subfolder here, so "../outside.json" exists but is refused.
    std::filesystem::create_directories(dir.Path("content/scenes"));
    // With a real Menu.json in place, entries that point to it are sound, and only the problem the
    // case is about gets reported. The folder has to exist first, since copy_file does not create
    // it.
    std::filesystem::copy_file(dir.Path("scenes/Menu.json"), dir.Path("content/scenes/Menu.json"));
    EXPECT_FALSE(LoadSceneList(content, &errors));
    std::vector<std::string> expected;
    // A message that starts with a digit carries a line and column and joins the path directly, as
    // in "scenes.json:1:13: parse error". The others follow after a colon and a space, as in
    // "scenes.json: scenes[0]: expected an object".
    for (auto& m : c.messages) expected.push_back(content + "/scenes.json" + (m[0] >= '0' && m[0] <= '9' ? ":" : ": ") + m);
    EXPECT_EQ(errors, expected);
    // In the case "alias that is a name" the Menu entry itself is sound, so this shows that a
    // later error also keeps the good entries out.
    EXPECT_FALSE(SceneManager::Exists("Menu")) << "a broken list registers nothing";
  }
}

TEST(Resources, ByNameAndTypeOrEmpty) {
  TempContent dir;
  // The shared files land beside the content folder, not inside it, so the resources found by the
  // lookups below are the ones written under "content/".
  dir.WriteShared();
  dir.Write("content/resources/Customization/Rim_Colors.json",
            R"({"type": "Palette", "fields": {"colors": [{"color": "#112233"}]}})");
  dir.Write("content/resources/Broken.json", R"({"type": "Palette", "fields": {"colors": [{"price": "free"}]}})");
  dir.Write("content/resources/Strange.json", R"({"type": "Receiver", "fields": {}})");
  dir.Write("content/resources/Unparsable.json", R"({"type": )");
  dir.Write("content/resources/Sounds.json", R"({"type": "SoundTable", "fields": {"GlobalVolume": 0.25}})");
  dir.Write("resources/Outside.json", R"({"type": "Palette"})");
  SetContentDir(dir.Path("content"));

  const Palette* rims = LoadResource<Palette>("Customization/Rim_Colors");
  ASSERT_NE(rims, nullptr);
  ASSERT_EQ(rims->colors.size(), 1u);
  // In "#112233" the green part is 0x22, which is 34 of 255, or about 0.133.
  EXPECT_NEAR(rims->colors[0].color.g, 0x22 / 255.0, 1e-6);
  EXPECT_EQ(LoadResource<Palette>("Customization/Rim_Colors"), rims) << "loaded once, then kept";
  const SoundTable* sounds = LoadResource<SoundTable>("Sounds");
  ASSERT_NE(sounds, nullptr);
  EXPECT_FLOAT_EQ(sounds->GlobalVolume, 0.25f);

  // All of these are asked for as a Palette and give null: no such file, a text where a number
  // belongs, a component type in place of a resource type, JSON that breaks off, and names that
  // are not plain relative paths. A file with a bad field gives nothing, not a half-filled
  // palette.
  const char* const empty[] = {"Missing", "Broken", "Strange", "Unparsable", "../resources/Outside",
                               "Customization/../Sounds", "/Sounds", "Customization/", ""};
  for (const char* name : empty) EXPECT_EQ(LoadResource<Palette>(name), nullptr) << name;
  // Sounds is already loaded at this point, so the requested type has to be compared for kept
  // resources as well. Otherwise the caller would get a SoundTable through a Palette pointer.
  EXPECT_EQ(LoadResource<Palette>("Sounds"), nullptr) << "of another type";
  EXPECT_EQ(LoadResource<SoundTable>("Customization/Rim_Colors"), nullptr) << "of another type";
  EXPECT_EQ(FindTemplate("../templates/Marker"), nullptr);

  // Runtime::Reset forgets what was loaded; the next lookup reads the file again.
  dir.Write("content/resources/Sounds.json", R"({"type": "SoundTable", "fields": {"GlobalVolume": 0.75}})");
  // The file already says 0.75, but the kept copy answers with 0.25 until the reset.
  EXPECT_FLOAT_EQ(LoadResource<SoundTable>("Sounds")->GlobalVolume, 0.25f);
  Runtime::Reset();
  EXPECT_FLOAT_EQ(LoadResource<SoundTable>("Sounds")->GlobalVolume, 0.75f);
}

// A content folder with one problem of each kind the check looks at.
void WriteBrokenContent(const TempContent& dir) {
  // This has to come first: the writes below replace its three scene files and keep its
  // scenes.json. Two scenes use the template Broken, which lets the test tell a template's own
  // problem from the places that use it.
  WriteSceneList(dir);
  dir.WriteShared();
  dir.Write("scenes/Levels.json", R"({"objects": [{"name": "LevelGrid", "components": [{"type": "Grid"}]}]})");
  dir.Write("scenes/Main.json", R"({"objects": [{"template": "Broken"}, {"name": "Car"}]})");
  dir.Write("scenes/Menu.json", R"({"objects": [{"template": "Broken", "name": "Again"}]})");
  dir.Write("templates/Broken.json", R"({"name": "Broken", "components": [{"type": "Probe", "fields": {"target": "Elsewhere"}}]})");
  dir.Write("resources/Odd.json", R"({"type": "Nothing"})");
}

TEST(ContentCheck, CountsWhatItLoadedOrListsEveryProblemOnce) {
  TempContent good;
  WriteSceneList(good);
  good.WriteShared();
  std::ostringstream out;
  EXPECT_EQ(CheckContent(good.Dir(), out), 0);
  // The objects are MenuCanvas, LevelGrid, City and its child Car, so children count too. Marker
  // is the template; Palette and Sounds are the resources.
  EXPECT_EQ(out.str(), "content ok: 3 scenes (4 objects), 1 template, 2 resources\n");

  TempContent broken;
  WriteBrokenContent(broken);
  std::ostringstream report;
  EXPECT_EQ(CheckContent(broken.Dir(), report), 1);
  const std::string d = broken.Dir();
  // The order is fixed: templates, then scenes by position (Menu 0, Levels 3, Main 5), then
  // resources. The dangling reference appears once, under the template's file, and each scene
  // using the template gets a line of its own. That line bears the object's name if it sets one
  // ("Again"), else the template's.
  EXPECT_EQ(report.str(),
            d + "/templates/Broken.json: Broken: Probe.target: dangling reference \"Elsewhere\": no such object\n" +
                d + "/scenes/Menu.json: Again: template: template \"Broken\" does not load\n" +
                d + "/scenes/Levels.json: LevelGrid: unknown component \"Grid\"\n" +
                d + "/scenes/Main.json: Broken: template: template \"Broken\" does not load\n" +
                d + "/resources/Odd.json: unknown resource type \"Nothing\"\n" +
                "5 problems in " + d + "\n");
}

// The executable itself, when it has been built beside the tests (a full build).
#ifdef TARVELO_EXE
int RunCheck(const std::string& contentDir, const TempContent& scratch) {
  // The quotes keep paths with spaces in one piece for the shell. Error output is redirected after
  // standard output, so both end up in out.txt and not in the test log.
  const std::string command = std::string("'") + TARVELO_EXE + "' --check-content --content '" + contentDir +
                              "' --data-dir '" + scratch.Path("data") + "' > '" + scratch.Path("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked. A run ended by
  // a signal becomes -1, which matches neither result the test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ContentCheck, TheExecutableExitsWithTheResult) {
  // The macro gives only a path. The tests can be built without the executable, and then the case
  // is skipped and does not fail.
  if (!std::filesystem::exists(TARVELO_EXE)) GTEST_SKIP() << "the tarvelo executable is not built";
  TempContent scratch;
  TempContent broken;
  WriteBrokenContent(broken);
  EXPECT_EQ(RunCheck(broken.Dir(), scratch), 1);
  const char* source = std::getenv("TARVELO_SOURCE_DIR");
  // Unlike a missing executable, a missing variable fails the test, so whoever runs it has to set
  // TARVELO_SOURCE_DIR.
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(RunCheck(std::string(source) + "/content", scratch), 0) << "the game's own content passes the check";
}
#endif

}  // namespace
}  // namespace tarvelo::test
