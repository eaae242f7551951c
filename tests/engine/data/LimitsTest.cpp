// Content that would hang or crash the game is refused, by the loader and by the content
// check, with its file named: templates nested without end, copies that multiply into billions
// of objects, copies that nest objects too deep, numbers beyond what a field holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// Puts one message on a line, each ended by a line break, so an empty list gives an empty text and
// a single message can be compared with its "\n" included.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// A case passes when loading fails, message appears somewhere in the errors, and file, a path
// below the content directory, stands in front of one of them. The two are searched for
// separately.
struct Runaway {
  const char* what;
  std::function<void(const TempContent&)> write;  // writes templates; the scene copies "Start"
  std::string message;                           // in some message
  std::string file;                              // the file that message names
  size_t objectLimit = kMaxObjectsPerFile;       // lower where building up to it takes long
};

// Writes length files that lead from one to the next: index 0 is Start, index 1 is Chain/L1 and so
// on. The body function gets the index of the following file, or -1 for the last, where it has to
// end the chain. With length 400 the files are Start and L1 to L399, and L399 is written with -1.
void Chain(const TempContent& c, int length, const std::function<std::string(int next)>& body) {
  for (int i = 0; i < length; ++i) {
    const std::string name = i == 0 ? "Start" : "Chain/L" + std::to_string(i);
    c.Write("templates/" + name + ".json", body(i + 1 < length ? i + 1 : -1));
  }
}

// Has to give the same names that Chain writes; otherwise a case would fail on a missing template
// instead of reaching its limit.
std::string Next(int next) { return next < 0 ? "" : "Chain/L" + std::to_string(next); }

const std::vector<Runaway>& Cases() {
  static const std::vector<Runaway> cases = {
      {"each template holds the next as a child, 400 deep",
       [](const TempContent& c) {
         // Start is level 1, so Chain/L127 is level 128 and Chain/L128 is the first file beyond
         // the limit. That is the file the message names, here and in the two chains below.
         Chain(c, 400, [](int next) {
           return next < 0 ? std::string(R"({"name": "End"})")
                           : R"({"name": "Link", "children": [{"template": ")" + Next(next) + R"("}]})";
         });
       },
       "templates are nested deeper than 128 levels", "templates/Chain/L128.json"},
      {"each template is a copy of the next, 400 deep",
       [](const TempContent& c) {
         Chain(c, 400, [](int next) {
           return next < 0 ? std::string(R"({"name": "End"})") : R"({"template": ")" + Next(next) + R"("})";
         });
       },
       "templates are nested deeper than 128 levels", "templates/Chain/L128.json"},
      {"each template refers to the next from a field, 400 deep",
       [](const TempContent& c) {
         // The prefab field places no child object, yet the template it names counts as a level of
         // nesting just the same.
         Chain(c, 400, [](int next) {
           if (next < 0) return std::string(R"({"name": "End"})");
           return R"({"name": "Link", "components": [{"type": "Probe", "fields": {"prefab": {"template": ")" +
                  Next(next) + R"("}}}]})";
         });
       },
       "templates are nested deeper than 128 levels", "templates/Chain/L128.json"},
      {"ten templates of ten copies of the next (ten billion objects)",
       [](const TempContent& c) {
         // Counted from the end, L9 makes 11 objects (its root and ten leaves), L8 makes 1 + 10 *
         // 11 = 111, L7 makes 1111 and L6 makes 11111. L6 is thus the first file beyond this
         // case's limit of 5000. Another limit can move the message to another file: 100000 would
         // be passed only by L5 with 111111.
         Chain(c, 10, [](int next) {
           std::string children;
           for (int k = 0; k < 10; ++k) {
             if (k) children += ", ";
             children += next < 0 ? R"({"name": "Leaf)" + std::to_string(k) + R"("})"
                                  : R"({"name": "C)" + std::to_string(k) + R"(", "template": ")" + Next(next) + R"("})";
           }
           return R"({"name": "Level", "children": [)" + children + "]}";
         });
       },
       "expands to more than 5000 objects", "templates/Chain/L6.json", 5000},
      {"a copy whose levels make the objects nest deeper than 128",
       [](const TempContent& c) {
         std::string deep = R"({"name": "Leaf"})";
         // A hundred wrappers around the leaf give Chain/Deep 101 levels, and the 40 wrappers
         // below put a copy of it at the bottom of Start. Neither file is too deep as written, but
         // 40 + 101 = 141 is, so a copy has to count with its own levels.
         for (int i = 0; i < 100; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
         c.Write("templates/Chain/Deep.json", deep);
         std::string outer = R"({"template": "Chain/Deep"})";
         for (int i = 0; i < 40; ++i) outer = R"({"name": "M", "children": [)" + outer + "]}";
         c.Write("templates/Start.json", outer);
       },
       "objects are nested deeper than 128 levels with the 101 of template \"Chain/Deep\"", "templates/Start.json"},
  };
  return cases;
}

TEST(ContentLimits, RunawayTemplatesAreRefusedByTheLoaderAndTheCheck) {
  for (const Runaway& c : Cases()) {
    SCOPED_TRACE(c.what);
    // The cases reuse the names Start and Chain/L1 onward, so each gets a directory of its own.
    TempContent content;
    c.write(content);
    content.Write("scenes/S.json", R"({"objects": [{"name": "Copy", "template": "Start"}]})");
    // LoadSceneFile is given the scene's path directly; CheckContent below gets only the
    // directory.
    content.Write("scenes.json", R"({"scenes": [{"name": "S", "file": "scenes/S.json"}]})");

    ContentLibrary library(content.Dir());
    library.SetObjectLimit(c.objectLimit);
    Scene scene("S", 0);
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadSceneFile(library, content.Path("scenes/S.json"), scene, errors));
    const std::string all = Joined(errors);
    EXPECT_NE(all.find(content.Path(c.file) + ": "), std::string::npos) << all.substr(0, 2000);
    EXPECT_NE(all.find(c.message), std::string::npos) << all.substr(0, 2000);
    // The scene adds a message of its own for the object that wanted the copy, next to the one
    // that names the template's file.
    EXPECT_NE(all.find(content.Path("scenes/S.json") + ": Copy: template: template \"Start\" does not load"),
              std::string::npos)
        << all.substr(0, 2000);
    EXPECT_LE(scene.Objects().size(), 1u) << "a refused scene builds nothing that stays";

    // CheckContent takes no object limit, so a case that lowers it can only be tried on the
    // loader.
    if (c.objectLimit == kMaxObjectsPerFile) {
      std::ostringstream out;
      EXPECT_EQ(CheckContent(content.Dir(), out), 1);
      EXPECT_NE(out.str().find(c.message), std::string::npos);
    }
    Runtime::Reset();
  }
}

TEST(ContentLimits, LimitsLeaveRoomForRealContent) {
  TempContent content;
  // 127 levels of objects, the last a copy of a two-level template: 129 with the scene's root.
  content.Write("templates/Pair.json", R"({"name": "Pair", "children": [{"name": "Inner"}]})");
  std::string nested = R"({"name": "Last", "template": "Pair"})";
  // The 126 wrappers, the copy of Pair and its child Inner are 128 objects deep, exactly the
  // limit. Top, in the second load, adds level 129 and tips it over.
  for (int i = 0; i < 126; ++i) nested = R"({"name": "N", "children": [)" + nested + "]}";
  ContentLibrary library(content.Dir());
  Loaded fits = LoadText(library, R"({"objects": [)" + nested + "]}");
  EXPECT_TRUE(fits.ok) << Joined(fits.errors);
  Loaded over = LoadText(library, R"({"objects": [{"name": "Top", "children": [)" + nested + "]}]}");
  EXPECT_FALSE(over.ok);

  // A hundred copies of a template of a thousand objects: the whole limit, and not one more.
  std::string leaves;
  // The 999 leaves and Block itself are 1000 objects. A copy takes the place of the object that
  // names the template; if it were added below that object, the total would be 100100 and the
  // first load would fail.
  for (int i = 0; i < 999; ++i) leaves += std::string(i ? ", " : "") + R"({"name": "L)" + std::to_string(i) + R"("})";
  // The library was made before this file existed, so the loads below rely on templates being
  // looked up when they are needed.
  content.Write("templates/Block.json", R"({"name": "Block", "children": [)" + leaves + "]}");
  std::string copies;
  for (int i = 0; i < 100; ++i) copies += std::string(i ? ", " : "") + R"({"name": "B)" + std::to_string(i) + R"(", "template": "Block"})";
  Loaded full = LoadText(library, R"({"objects": [)" + copies + "]}");
  EXPECT_TRUE(full.ok) << Joined(full.errors);
  Loaded more = LoadText(library, R"({"objects": [)" + copies + R"(, {"name": "OneMore"}]})");
  ASSERT_FALSE(more.ok);
  EXPECT_EQ(Joined(more.errors), "scene.json: OneMore: the file expands to more than 100000 objects\n");
}

// A float ends near 3.4e38. The refused numbers all fit a double, so they are valid as numbers and
// fail only against the field that should hold them; 3e38 in the last load is just inside.
TEST(ContentLimits, DecimalsBeyondAFloatAreRefusedNotMadeInfinite) {
  TempContent content;
  ContentLibrary library(content.Dir());
  const struct {
    const char* fields;
    const char* message;
  } cases[] = {
      {R"("transform": {"position": [1e39, 0, 0]})", "scene.json: Car: transform.position[0]: decimal 1e39 out of range"},
      {R"("components": [{"type": "Probe", "fields": {"speed": -4e38}}])",
       "scene.json: Car: Probe.speed: decimal -4e38 out of range"},
      {R"("components": [{"type": "Probe", "fields": {"tint": [1, 1e300, 0]}}])", "scene.json: Car: Probe.tint: "},
  };
  for (const auto& c : cases) {
    Loaded l = LoadText(library, std::string(R"({"objects": [{"name": "Car", )") + c.fields + "}]}");
    EXPECT_FALSE(l.ok) << c.fields;
    // Only part of the text is compared: the tint case stops after the field's name and leaves the
    // rest of the wording open.
    EXPECT_NE(Joined(l.errors).find(c.message), std::string::npos) << Joined(l.errors);
  }
  Loaded fine = LoadText(library, R"({"objects": [{"name": "Car", "transform": {"position": [3e38, 0, 0]}}]})");
  EXPECT_TRUE(fine.ok) << Joined(fine.errors);
}

// Templates stay loaded once used: together they hold at most the library's budget, however
// many of them one scene names (each of them under the limit of its own file).
TEST(ContentLimits, TheLoadedTemplatesTogetherStayWithinOneBudget) {
  TempContent content;
  std::string group;
  for (int i = 0; i < 6; ++i) {
    std::string children;
    for (int k = 0; k < 19; ++k) children += std::string(k ? ", " : "") + R"({"name": "Part)" + std::to_string(k) + R"("})";
    content.Write("templates/Big" + std::to_string(i) + ".json", R"({"name": "Big", "children": [)" + children + "]}");
    group += std::string(i ? ", " : "") + R"({"template": "Big)" + std::to_string(i) + R"("})";
  }
  content.Write("scenes/S.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Probe", "fields": {"group": [)" +
                                      group + "]}}]}]}");
  content.Write("scenes.json", R"({"scenes": [{"name": "S", "file": "scenes/S.json"}]})");
  ContentLibrary library(content.Dir());
  library.SetTemplateObjectLimit(50);  // 20 objects each: the third would bring them to 60
  Scene scene("S", 0);
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadSceneFile(library, content.Path("scenes/S.json"), scene, errors));
  std::string all = Joined(errors);
  EXPECT_NE(all.find(content.Path("templates/Big2.json") + ": Big/Part9: the templates would hold more than 50 objects together"),
            std::string::npos)
      << all;
  // Once one went past the budget, the next are refused before their files are read, so a
  // scene naming many is not built up to the budget again and again.
  EXPECT_NE(all.find(content.Path("templates/Big3.json") +
                     ": not loaded: the templates would hold more than 49 objects, the most they may hold together is 50"),
            std::string::npos)
      << all;
  EXPECT_EQ(library.TemplateCount(), 2u);
  library.Clear();
  EXPECT_NE(library.Template("Big5", nullptr), nullptr) << "cleared, the library has its whole budget again";
  Runtime::Reset();
}

// A content file is read only when it is a regular file within the byte cap: a pipe, a device,
// a folder or a file that is too big is refused before a byte is read, with the file named.
TEST(ContentLimits, OnlyRegularFilesWithinTheCapAreRead) {
  TempContent content;
  content.Write("templates/Fine.json", R"({"name": "Fine"})");
  const std::string big = content.Path("templates/Big.json");
  content.Write("templates/Big.json", "");
  std::filesystem::resize_file(big, kMaxContentFileBytes + 1);  // sparse: nothing to read anyway
  ASSERT_EQ(::mkfifo(content.Path("templates/Pipe.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", content.Path("templates/Zero.json"));
  std::filesystem::create_directories(content.Path("templates/Folder.json"));
  ContentLibrary library(content.Dir());
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"Big", "more than the 4 MB a content file may have"},
      {"Pipe", "is a pipe, not a file"},
      {"Zero", "is a device, not a file"},
      {"Folder", "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    EXPECT_EQ(library.Template(c.name, &errors), nullptr) << c.name;
    const std::string all = Joined(errors);
    EXPECT_NE(all.find(content.Path(std::string("templates/") + c.name + ".json") + ": cannot read the template: "),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(c.why), std::string::npos) << all;
  }
  std::vector<std::string> errors;
  EXPECT_NE(library.Template("Fine", &errors), nullptr) << Joined(errors);
  EXPECT_EQ(library.Template("Absent", &errors), nullptr);
  EXPECT_TRUE(errors.empty()) << "a missing template is its referrer's to report: " << Joined(errors);

  // The scene list names a pipe: the list is refused, and the check never opens it.
  ASSERT_EQ(::mkfifo(content.Path("scenes.json.pipe").c_str(), 0600), 0);
  content.Write("scenes.json", R"({"scenes": [{"name": "P", "file": "scenes.json.pipe"}]})");
  std::ostringstream out;
  EXPECT_EQ(CheckContent(content.Dir(), out), 1);
  EXPECT_NE(out.str().find("missing scene file \"scenes.json.pipe\""), std::string::npos) << out.str();
}

// A few unknown fields are named one by one; a component of many thousands gives one more
// message for the rest, so the messages never cost more than the file.
TEST(ContentLimits, ManyUnknownFieldsAreCountedNotEachNamed) {
  TempContent content;
  ContentLibrary library(content.Dir());
  std::string fields = R"("count": 3)";
  for (int i = 0; i < 5000; ++i) fields += R"(, "extra)" + std::to_string(i) + R"(": 0)";
  Loaded l = LoadText(library, R"({"objects": [{"name": "Car", "components": [{"type": "Probe", "fields": {)" + fields + "}}]}]}");
  EXPECT_FALSE(l.ok);
  ASSERT_EQ(l.errors.size(), 21u) << Joined(l.errors).substr(0, 2000);
  EXPECT_EQ(l.errors[0], "scene.json: Car: Probe: unknown field \"extra0\" of Probe");
  EXPECT_EQ(l.errors[20], "scene.json: Car: Probe: and 4980 more unknown fields of Probe");
}

}  // namespace
}  // namespace tarvelo::test
