// Every field kind read from a scene file, written back and read again.
#include <gtest/gtest.h>

#include "engine/data/Registry.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// The scene around the Probe under test. The tables and tests below refer to "World",
// "World/Child", "Other" and the Receiver on World by name, so renaming or removing one turns
// their references into load errors.
std::string SceneWithProbe(const Json& fields) {
  Json doc = {{"objects",
               {{{"name", "World"},
                 {"components", {{{"type", "Receiver"}}, {{"type", "Probe"}, {"fields", fields}}}},
                 {"children", {{{"name", "Child"}}}}},
                {{"name", "Other"}}}}};
  return doc.dump();
}

// The fields of the world's Probe as the writer gives them back.
Json WrittenProbeFields(const Loaded& loaded, const ContentLibrary& content) {
  const Json world = WriteObject(*loaded.Find("World"), &content);
  // A Probe with nothing but default values may come without "fields", which gives an empty
  // object. Null is returned only if no Probe was written at all, so the two cases stay distinct.
  for (auto& c : world.at("components")) {
    if (c.at("type") == "Probe") return c.value("fields", Json::object());
  }
  return nullptr;
}

// One field with the JSON it is read from and the JSON expected back. Null in written stands for
// "as given", so a row cannot use it to expect a written null.
struct RoundTrip {
  const char* field;
  Json given;
  Json written;  // what the writer gives back; null: the same as given
};

// Has to stay above kRoundTrips, which copies it: objects like these are initialized in the order
// of their definition within a file.
const Json kBinding = {{"target", "World"}, {"component", "Receiver"}, {"operation", "TakeInt"}, {"argument", 3}};

// Most rows come back as given; the others show the writer's own form. An enumeration given by
// number returns as its name, 1 as "Green". Colours return as four numbers: "#ff8800" has 0x88 =
// 136 for green, so 136/255, and an alpha of 1 because none was given. The smallest int is spelled
// -2147483647 - 1 because 2147483648 does not fit an int. Null inside group is an empty slot and
// has to keep its place.
const RoundTrip kRoundTrips[] = {
    {"count", 4, nullptr},
    {"count", -2147483647 - 1, nullptr},
    {"speed", 2.5, nullptr},
    {"speed", 3, nullptr},
    {"speed", 0.1, nullptr},
    {"precise", 0.1, nullptr},
    {"flag", true, nullptr},
    {"label", "Caf\u00e9 \"quoted\"\n/slash", nullptr},
    {"shade", "Blue", nullptr},
    {"shade", 1, "Green"},
    {"tint", "#ff8800", {1, 136.0 / 255, 0, 1}},
    {"tint", "#00000080", {0, 0, 0, 128.0 / 255}},
    {"tint", {0.25, 0.5, 0.75}, {0.25, 0.5, 0.75, 1}},
    {"tint4", {0.1, 0.2, 0.3, 0.4}, nullptr},
    {"size", {1, -2}, nullptr},
    {"offset", {1, 2.5, -3}, nullptr},
    {"turn", {0, 90, 0}, nullptr},
    {"turn", {10, 20, 30}, nullptr},
    {"weights", {1, 2.5}, nullptr},
    {"switches", {true, false, true}, nullptr},
    {"slots", {1, 2, 3}, nullptr},
    {"waypoints",
     {{{"label", "a"}, {"point", {1, 1, 1}}, {"marker", "World/Child"}, {"codes", {1, 2}}}, {{"label", "b"}}},
     nullptr},
    {"home", {{"label", "home"}, {"marker", "Other"}}, nullptr},
    {"table", {{"x", 1}, {"y", -2}}, nullptr},
    {"target", "Other", nullptr},
    {"target", {{"template", "Marker"}}, nullptr},
    {"pivot", "World/Child", nullptr},
    {"receiver", "World", nullptr},
    {"prefab", {{"template", "Marker"}}, nullptr},
    {"group", {"World", nullptr, "Other"}, nullptr},
    {"palette", "Palette", nullptr},
    {"sounds", "Sounds", nullptr},
    {"onFire",
     {kBinding,
      {{"target", "Other"}, {"component", "GameObject"}, {"operation", "SetActive"}, {"argument", false}},
      {{"target", "World"}, {"component", "Receiver"}, {"operation", "TakeObject"}, {"argument", "World/Child"}},
      {{"target", "World"}, {"component", "Receiver"}, {"operation", "Ping"}}},
     nullptr},
    {"onScore", {{{"target", "World"}, {"component", "Receiver"}, {"operation", "TakeInt"}}}, nullptr},
};

TEST(FieldRoundTrip, EveryKindReadsWritesAndReadsAgain) {
  TempContent dir;
  dir.WriteShared();
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.given.dump());
    // A new library for each row, so no template or resource loaded for one row can help the next
    // one to pass.
    ContentLibrary content(dir.Dir());
    const Loaded first = LoadText(content, SceneWithProbe({{c.field, c.given}}));
    ASSERT_TRUE(first.ok) << Joined(first.errors);
    const Json expected = {{c.field, c.written.is_null() ? c.given : c.written}};
    const Json written = WrittenProbeFields(first, content);
    // Compared with a tolerance, because a value such as 0.1 or a rotation has been through floats
    // and does not return digit for digit.
    EXPECT_TRUE(NearlyEqual(written, expected)) << "written " << written.dump();

    // What was written reads back to the same values.
    const Loaded second = LoadText(content, SceneWithProbe(written));
    ASSERT_TRUE(second.ok) << Joined(second.errors);
    // Here the comparison is exact. The text read was already in the writer's form, so a second
    // pass must not change it; a drift on each save would show up here.
    EXPECT_EQ(WrittenProbeFields(second, content), written);
  }
}

TEST(FieldRoundTrip, OnlyFieldsThatDifferFromTheDefaultsAreWritten) {
  TempContent dir;
  ContentLibrary content(dir.Dir());
  // Count 0, speed 1 and an empty label equal the Probe's defaults and are dropped even though the
  // file named them. A changed default in Probe would therefore change this result.
  const Loaded loaded = LoadText(content, SceneWithProbe({{"count", 0}, {"speed", 1}, {"label", ""}, {"flag", true}}));
  ASSERT_TRUE(loaded.ok) << Joined(loaded.errors);
  EXPECT_EQ(WrittenProbeFields(loaded, content), (Json{{"flag", true}}));
}

TEST(FieldRoundTrip, ValuesLandInTheFieldsAndReferencesPointAtTheNamedParts) {
  TempContent dir;
  dir.WriteShared();
  ContentLibrary content(dir.Dir());
  const Loaded loaded = LoadText(content, SceneWithProbe({{"count", 4},
                                                          {"shade", 2},
                                                          {"tint", "#ff0000"},
                                                          {"turn", {0, 90, 0}},
                                                          {"switches", {true, false}},
                                                          {"target", "Other"},
                                                          {"pivot", "World/Child"},
                                                          {"receiver", "World"},
                                                          {"prefab", {{"template", "Marker"}}},
                                                          {"group", {"World", nullptr}},
                                                          {"waypoints", {{{"marker", "World/Child"}}}},
                                                          {"palette", "Palette"},
                                                          {"sounds", "Sounds"}}));
  ASSERT_TRUE(loaded.ok) << Joined(loaded.errors);
  GameObject* world = loaded.Find("World");
  GameObject* child = loaded.Find("World/Child");
  auto* p = world->GetComponent<Probe>();
  EXPECT_EQ(p->count, 4);
  EXPECT_EQ(p->shade, Shade::Blue);
  EXPECT_EQ(p->tint, Color(1, 0, 0, 1));
  const glm::vec3 forward = p->turn * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1, 1e-5) << "a yaw of +90 turns forward to the right";
  EXPECT_EQ(p->switches, (std::vector<bool>{true, false}));
  EXPECT_EQ(p->target.Get(), loaded.Find("Other"));
  // The same kind of path leads to different things depending on the field's type: pivot receives
  // the transform of the named object and receiver its Receiver component, while target receives
  // the object itself.
  EXPECT_EQ(p->pivot.Get(), &child->transform());
  EXPECT_EQ(p->receiver.Get(), world->GetComponent<Receiver>());
  // The pointers are equal, so the field refers to the library's own template root and not to a
  // copy made for this scene.
  EXPECT_EQ(p->prefab.Get(), content.Template("Marker", nullptr));
  ASSERT_EQ(p->group.size(), 2u);
  EXPECT_EQ(p->group[0].Get(), world);
  // The null entry is kept as an empty reference, so the list still has two elements and later
  // indices would not shift.
  EXPECT_FALSE(p->group[1]);
  ASSERT_EQ(p->waypoints.size(), 1u);
  EXPECT_EQ(p->waypoints[0].marker.Get(), child);
  ASSERT_NE(p->palette, nullptr);
  EXPECT_EQ(p->palette, content.Resource("Palette", typeid(Palette), nullptr));
  ASSERT_NE(p->sounds, nullptr);
  EXPECT_EQ(p->sounds->prefab.Get(), p->prefab.Get()) << "a resource names the same template root";
}

TEST(FieldRoundTrip, ObjectsKeepNameTagLayerActiveTransformAndEnabled) {
  TempContent dir;
  ContentLibrary content(dir.Dir());
  // This object is also the expected output, so it names only what differs from the defaults.
  // Wheel gives a position alone, and the writer must not add a rotation or scale to it.
  const Json object = {{"name", "Car"},
                       {"tag", "Player"},
                       {"layer", 3},
                       {"active", false},
                       {"transform", {{"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}, {"scale", {2, 2, 2}}}},
                       {"components", {{{"type", "Receiver"}, {"enabled", false}}}},
                       {"children", {{{"name", "Wheel"}, {"transform", {{"position", {0, -1, 0}}}}}}}};
  const Loaded loaded = LoadText(content, Json{{"objects", {object}}}.dump());
  ASSERT_TRUE(loaded.ok) << Joined(loaded.errors);
  GameObject* car = loaded.Find("Car");
  EXPECT_EQ(car->tag, "Player");
  EXPECT_EQ(car->layer, 3);
  EXPECT_FALSE(car->activeSelf());
  EXPECT_FALSE(car->GetComponent<Receiver>()->enabled());
  EXPECT_EQ(car->transform().LocalScale(), glm::vec3(2));
  // The rotation is stored as a quaternion and turned back into angles, so it is compared with a
  // tolerance.
  EXPECT_TRUE(NearlyEqual(WriteObject(*car, &content), object));
}

TEST(FieldRoundTrip, RecordsWithABaseReadTheirBaseFields) {
  TempContent dir;
  dir.WriteShared();
  ContentLibrary content(dir.Dir());
  // The library returns the resource without its type, so the cast is right only as long as it
  // names the same type as the typeid in the call.
  const auto* palette = static_cast<const Palette*>(content.Resource("Palette", typeid(Palette), nullptr));
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->colors.size(), 2u);
  EXPECT_EQ(palette->colors[0].PrefKey, "Red");
  EXPECT_TRUE(palette->colors[0].owned);
  EXPECT_EQ(palette->colors[1].PrefKey, "Product") << "unset fields keep their defaults";
  EXPECT_EQ(palette->colors[1].price, 25);
  WriteContext ctx;
  ctx.content = &content;
  // The second colour has neither PrefKey nor owned, because they still hold their defaults. Both
  // colours come out as four numbers, although the first was read from "#ff0000".
  const Json expected = {{"colors",
                          {{{"PrefKey", "Red"}, {"price", 10}, {"owned", true}, {"color", {1, 0, 0, 1}}},
                           {{"price", 25}, {"color", {0, 1, 0, 0.5}}}}}};
  EXPECT_TRUE(NearlyEqual(detail::WriteRecord(palette, typeid(Palette), ctx), expected));
}

}  // namespace
}  // namespace tarvelo::test
