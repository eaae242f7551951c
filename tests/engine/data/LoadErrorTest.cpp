// Scenes with problems are refused with one message per problem naming file, object and field.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// One row of the table. `what` only labels failures, `text` is loaded as the scene, and `messages`
// is the complete expected list in order, so an extra, missing or reordered message fails the row.
struct BrokenScene {
  const char* what;
  std::string text;
  // Whole messages, prefix included. Parse errors start with file, line and column; problems in
  // well-formed JSON start with the file and the object's path, usually followed by component and
  // field, with list indexes counted from 0.
  std::vector<std::string> messages;
};

// One object "Car" with a Receiver and a Probe whose fields are `fields`.
std::string CarWith(const std::string& fields) {
  // `fields` is spliced in as raw JSON, so it must be a complete object with its braces. The
  // Receiver on Car gives bindings a valid target, while the child Wheel has no components, so
  // "Car/Wheel" is a path that exists but cannot satisfy a Receiver reference.
  return R"({"objects": [{"name": "Car", "components": [{"type": "Receiver"}, {"type": "Probe", "fields": )" + fields +
         R"(}], "children": [{"name": "Wheel"}]}]})";
}

// The rows run from text that does not parse, through unknown names and wrong kinds, to
// references, templates and resources that do not resolve. The last row has four faults in one
// object and expects all four messages, which pins that loading goes on collecting after the first
// such problem; each parse error row expects a single message.
const std::vector<BrokenScene>& BrokenScenes() {
  // Columns count from 1 and depend on the exact spacing of the text, so reformatting a row
  // changes its expected position. An unterminated text is reported at its opening quote (column
  // 23), a bad UTF-8 sequence at the byte that breaks it (26, after the lead byte at 25). In the
  // nesting row the outer object is level 1 and the first '[' stands at column 13, so the 512th
  // '[' at column 524 opens level 513, the first one over the limit.
  static const std::vector<BrokenScene> cases = {
      {"parse error", "{\n  \"objects\": [\n    {\"name\": \"Car\",}\n  ]\n}",
       {"scene.json:3:20: parse error: unexpected '}'; expected a key in quotes"}},
      {"unterminated text", "{\"objects\": [{\"name\": \"Car",
       {"scene.json:1:23: parse error: missing closing quote"}},
      {"a key given twice", "{\"objects\": [{\"name\": \"A\",\n  \"name\": \"B\"}]}",
       {"scene.json:2:3: parse error: the key \"name\" is given twice"}},
      {"control character in a text", "{\"objects\": [{\"name\": \"A\tB\"}]}",
       {"scene.json:1:25: parse error: control character U+0009 in a text; write it as an escape"}},
      {"invalid escape", R"({"objects": [{"name": "A\qB"}]})",
       {"scene.json:1:25: parse error: invalid escape \\q (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)"}},
      {"lone surrogate", R"({"objects": [{"name": "\ud800x"}]})",
       {"scene.json:1:24: parse error: a \\u escape of a high surrogate needs a low one after it"}},
      {"invalid UTF-8", "{\"objects\": [{\"name\": \"A\xC3(\"}]}",
       {"scene.json:1:26: parse error: invalid UTF-8 sequence"}},
      {"text after the document", "{\"objects\": []} {}", {"scene.json:1:17: parse error: text after the end of the document"}},
      {"leading zero", "{\"objects\": [{\"layer\": 01}]}",
       {"scene.json:1:25: parse error: unexpected '1'; expected ',' or '}' after an object member"}},
      {"number too large", "{\"objects\": [\n{\"layer\": 1e999}]}",
       {"scene.json:2:11: parse error: number overflow parsing '1e999'"}},
      {"too deeply nested", (std::string("{\"objects\": ") + std::string(600, '[') + std::string(600, ']') + "}"),
       {"scene.json:1:524: parse error: values nested deeper than 512 levels"}},
      {"unknown component", R"({"objects": [{"name": "Car", "children": [{"name": "Wheel", "components": [{"type": "Tyre"}]}]}]})",
       {"scene.json: Car/Wheel: unknown component \"Tyre\""}},
      {"unknown field", CarWith(R"({"cuont": 1})"), {"scene.json: Car: Probe: unknown field \"cuont\" of Probe"}},
      {"unknown field of a record", CarWith(R"({"home": {"lable": "x"}})"),
       {"scene.json: Car: Probe.home: unknown field \"lable\" of Waypoint"}},
      {"unknown operation", CarWith(R"({"onFire": [{"target": "Car", "component": "Receiver", "operation": "Pong"}]})"),
       {"scene.json: Car: Probe.onFire[0].operation: unknown operation \"Pong\" on Receiver"}},
      {"unknown component of a binding",
       CarWith(R"({"onFire": [{"target": "Car", "component": "Horn", "operation": "Honk"}]})"),
       {"scene.json: Car: Probe.onFire[0].component: unknown component \"Horn\""}},
      {"wrong kind", CarWith(R"({"count": "four"})"),
       {"scene.json: Car: Probe.count: expected a whole number, got a text \"four\""}},
      {"wrong kind deep in a list", CarWith(R"({"waypoints": [{}, {"codes": [1, 2.5]}]})"),
       {"scene.json: Car: Probe.waypoints[1].codes[1]: expected a whole number, got a decimal 2.5"}},
      {"wrong argument kind",
       CarWith(R"({"onFire": [{"target": "Car", "component": "Receiver", "operation": "TakeInt", "argument": "3"}]})"),
       {"scene.json: Car: Probe.onFire[0].argument: Receiver.TakeInt takes a whole number, got a text \"3\""}},
      {"unknown enumeration value", CarWith(R"({"shade": "Pink"})"),
       {"scene.json: Car: Probe.shade: unknown value \"Pink\" of Shade (one of Red, Green, Blue)"}},
      {"dangling reference", CarWith(R"({"target": "Car/Wheel/Nut"})"),
       {"scene.json: Car: Probe.target: dangling reference \"Car/Wheel/Nut\": no such object"}},
      {"reference to an object without the component", CarWith(R"({"receiver": "Car/Wheel"})"),
       {"scene.json: Car: Probe.receiver: wrong reference \"Car/Wheel\": the object has no component Receiver"}},
      {"dangling binding target", CarWith(R"({"onFire": [{"target": "Bus", "component": "Receiver", "operation": "Ping"}]})"),
       {"scene.json: Car: Probe.onFire[0].target: dangling reference \"Bus\": no such object"}},
      {"missing template of an object", R"({"objects": [{"name": "Car", "children": [{"template": "Ghost"}]}]})",
       {"scene.json: Car/Ghost: template: missing template \"Ghost\""}},
      {"missing template of a field", CarWith(R"({"prefab": {"template": "Ghost"}})"),
       {"scene.json: Car: Probe.prefab: missing template \"Ghost\""}},
      {"missing resource", CarWith(R"({"palette": "Paint"})"),
       {"scene.json: Car: Probe.palette: missing resource \"Paint\""}},
      {"resource of another type", CarWith(R"({"palette": "Sounds"})"),
       {"scene.json: Car: Probe.palette: resource \"Sounds\" is a SoundTable, expected a Palette"}},
      {"ambiguous path", R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components": [{"type": "Probe", "fields": {"target": "A"}}]}]})",
       {"scene.json: B: Probe.target: ambiguous reference \"A\": several objects have this path"}},
      {"several problems, one message each",
       R"({"objects": [{"name": "Car", "layer": 40, "color": 1, "components": [{"type": "Probe", "fields": {"speed": true, "size": [1]}}]}]})",
       {"scene.json: Car: unknown key \"color\"", "scene.json: Car: \"layer\" is a whole number from 0 to 31",
        "scene.json: Car: Probe.speed: expected a decimal, got a bool true",
        "scene.json: Car: Probe.size: expected a list of 2 numbers, got a list [1]"}},
  };
  // The table is a function-local static, so the reference stays valid for the caller's whole
  // loop.
  return cases;
}

// The checks are expectations, not assertions, so one failing row does not keep the later rows
// from running.
TEST(LoadErrors, EachProblemHasOneMessageNamingFileObjectAndField) {
  TempContent dir;
  // Written once for all rows. The row with a resource of another type expects "Sounds" to be
  // found as a SoundTable, yet its scene text does not define it, so it has to come from the
  // content and not from the row.
  dir.WriteShared();
  for (const BrokenScene& c : BrokenScenes()) {
    // All rows share the same two checks below; the trace adds the row's label to a failure, which
    // would otherwise not tell which scene broke.
    SCOPED_TRACE(c.what);
    // A new library for each row over the same directory, so nothing a library holds after one
    // refused scene can affect the messages of the next.
    ContentLibrary content(dir.Dir());
    const Loaded loaded = LoadText(content, c.text);
    EXPECT_FALSE(loaded.ok);
    // Compares the vectors as a whole: order and count matter as well as wording.
    EXPECT_EQ(loaded.errors, c.messages);
  }
}

// Two ways a template can fail: a bad field inside it, and a template that contains itself. In
// both the scene that uses it must be refused too.
TEST(LoadErrors, ABrokenTemplateIsReportedWithItsOwnFile) {
  TempContent dir;
  // -1.5 is a valid JSON number but not a whole one, so the file parses and the problem lies in
  // the field's kind alone.
  dir.Write("templates/Bad.json", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"count": -1.5}}]})");
  // The child asks for the very template it is part of, so expanding it without a check for cycles
  // would never end.
  dir.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  ContentLibrary content(dir.Dir());
  // The object is renamed to B so that the two messages can be told apart: the template's own
  // problem is reported under its root name Bad, the scene's under B.
  const Loaded bad = LoadText(content, R"({"objects": [{"template": "Bad", "name": "B"}]})");
  EXPECT_FALSE(bad.ok);
  // The cause comes first, with the full path of the template file, then its consequence in the
  // scene that used it.
  EXPECT_EQ(bad.errors, (std::vector<std::string>{
                            dir.Path("templates/Bad.json") + ": Bad: Probe.count: expected a whole number, got a decimal -1.5",
                            "scene.json: B: template: template \"Bad\" does not load"}));
  // Here only the refusal and a key phrase are checked, not the exact list, so the number of
  // messages and the rest of their wording may change freely.
  const Loaded loop = LoadText(content, R"({"objects": [{"template": "Loop"}]})");
  EXPECT_FALSE(loop.ok);
  EXPECT_FALSE(loop.errors.empty());
  EXPECT_NE(Joined(loop.errors).find("refers to itself"), std::string::npos) << Joined(loop.errors);
}

// Loads a good scene, then asks for a bad one, and checks that the good one stays active with its
// objects while nothing of the bad one remains.
TEST(LoadErrors, ARefusedSceneIsNeverHalfLoaded) {
  TempContent dir;
  dir.Write("scenes.json", R"({"scenes": [{"name": "Good", "file": "scenes/Good.json"}, {"name": "Bad", "file": "scenes/Bad.json"}]})");
  dir.Write("scenes/Good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Receiver"}]}]})");
  // Half is valid and comes before Broken. If objects were kept as they were read, Half would be
  // left behind when Broken's reference fails, and the checks below look for just that.
  dir.Write("scenes/Bad.json", R"({"objects": [{"name": "Half", "components": [{"type": "Receiver"}]},
    {"name": "Broken", "components": [{"type": "Probe", "fields": {"target": "Nowhere"}}]}]})");
  std::vector<std::string> errors;
  // An assertion, because without the list neither scene name could be loaded and the rest would
  // prove nothing.
  ASSERT_TRUE(LoadSceneList(dir.Dir(), &errors)) << Joined(errors);
  // A request is followed by one frame before its outcome is looked at, here and for Bad below.
  SceneManager::LoadScene("Good");
  Runtime::Frame(0.016);
  // Good must really be active first, or finding it active after the refusal would mean nothing.
  ASSERT_EQ(SceneManager::ActiveScene()->name, "Good");
  SceneManager::LoadScene("Bad");
  Runtime::Frame(0.016);
  EXPECT_EQ(SceneManager::ActiveScene()->name, "Good");
  EXPECT_NE(FindObject("Keep"), nullptr);
  // The second argument extends the search to inactive objects, so a leftover that was merely
  // switched off would be found as well.
  EXPECT_EQ(FindObject("Half", true), nullptr);
  // The one Receiver is Keep's. Half's would make it two.
  EXPECT_TRUE(FindObjectsOfType<Receiver>(true).size() == 1u) << "no component of the refused scene is alive";
  EXPECT_EQ(SceneManager::LastErrors(),
            (std::vector<std::string>{dir.Path("scenes/Bad.json") + ": Broken: Probe.target: dangling reference \"Nowhere\": no such object"}));
}

}  // namespace
}  // namespace tarvelo::test
