// Scene-event bindings: operations called with each argument kind, from scene data and from text.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/data/Registry.h"
#include "tests/engine/data/DataTestSupport.h"
#include "tests/engine/data/TestComponents.h"

namespace tarvelo::test {
namespace {

// Builds one binding as scene data. With hasArg false the "argument" key is left out altogether,
// whatever was passed for it; with hasArg true and no argument given, the key is there and holds
// null.
Json Bind(const char* target, const char* component, const char* operation, Json argument = Json(), bool hasArg = true) {
  Json b = {{"target", target}, {"component", component}, {"operation", operation}};
  if (hasArg) b["argument"] = std::move(argument);
  return b;
}

TEST(Bindings, EachArgumentKindReachesTheOperation) {
  TempContent dir;
  ContentLibrary content(dir.Dir());
  // The bindings run in list order on one receiver, so a later call overwrites what an earlier one
  // stored: 1.5 is replaced by 2, and -12 by the 2 of TakeShade. The component name "GameObject"
  // addresses the target object itself rather than a component on it.
  const Json onFire = {
      Bind("R", "Receiver", "Ping", nullptr, false),
      Bind("R", "Receiver", "TakeInt", -12),
      Bind("R", "Receiver", "TakeFloat", 1.5),
      Bind("R", "Receiver", "TakeFloat", 2),  // a whole number is a fine decimal
      Bind("R", "Receiver", "TakeBool", false),
      Bind("R", "Receiver", "TakeText", "go \"now\""),
      Bind("R", "Receiver", "TakeObject", "Door/Hinge"),
      Bind("R", "Receiver", "TakeShade", 2),
      Bind("R", "Receiver", "Overloaded", true),
      Bind("Door", "GameObject", "SetActive", false),
      Bind("R", "Probe", "SetEnabled", false),
  };
  // Button holds the event and the other objects are its targets. R carries a Probe of its own
  // just so that SetEnabled has something to switch off.
  const Json doc = {{"objects",
                     {{{"name", "Button"}, {"components", {{{"type", "Probe"}, {"fields", {{"onFire", onFire}}}}}}},
                      {{"name", "R"}, {"components", {{{"type", "Receiver"}}, {{"type", "Probe"}}}}},
                      {{"name", "Door"}, {"children", {{{"name", "Hinge"}}}}}}}};
  const Loaded loaded = LoadText(content, doc.dump());
  ASSERT_TRUE(loaded.ok) << Joined(loaded.errors);
  auto* receiver = loaded.Find("R")->GetComponent<Receiver>();
  loaded.Find("Button")->GetComponent<Probe>()->Fire();
  // TakeShade and Overloaded add nothing to this log; their effect shows in lastInt and lastBool
  // below.
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"Ping", "Int", "Float", "Float", "Bool", "Text", "Object"}));
  EXPECT_EQ(receiver->calls, 1);
  EXPECT_FLOAT_EQ(receiver->lastFloat, 2.0f);
  EXPECT_TRUE(receiver->lastBool) << "Overloaded picked its bool form after TakeBool(false)";
  EXPECT_EQ(receiver->lastText, "go \"now\"");
  EXPECT_EQ(receiver->lastObject.Get(), loaded.Find("Door/Hinge"));
  EXPECT_EQ(receiver->lastInt, 2) << "the enumeration argument came last to lastInt";
  EXPECT_FALSE(loaded.Find("Door")->activeSelf());
  EXPECT_FALSE(loaded.Find("R")->GetComponent<Probe>()->enabled());
}

// A binding that leaves its argument out takes the event's value: Score(77) hands 77 to TakeInt.
// Ping takes no argument and still runs from an event that carries one.
TEST(Bindings, WithoutAnArgumentTheEventsOwnArgumentIsPassed) {
  TempContent dir;
  ContentLibrary content(dir.Dir());
  const Json doc = {
      {"objects",
       {{{"name", "Counter"},
         {"components",
          {{{"type", "Receiver"}},
           {{"type", "Probe"},
            {"fields",
             {{"onScore",
               {Bind("Counter", "Receiver", "TakeInt", nullptr, false), Bind("Counter", "Receiver", "Ping", nullptr, false),
                Bind("Counter", "Receiver", "TakeFloat", 0.25)}}}}}}}}}}};
  const Loaded loaded = LoadText(content, doc.dump());
  ASSERT_TRUE(loaded.ok) << Joined(loaded.errors);
  auto* receiver = loaded.Find("Counter")->GetComponent<Receiver>();
  loaded.Find("Counter")->GetComponent<Probe>()->Score(77);
  EXPECT_EQ(receiver->lastInt, 77);
  EXPECT_EQ(receiver->calls, 1);
  EXPECT_FLOAT_EQ(receiver->lastFloat, 0.25f) << "an argument of its own wins over the event's";
}

// Here the binding is put together in code instead of being read from a file, so the target can be
// destroyed between binding and firing.
TEST(Bindings, ABindingWhoseTargetIsGoneIsSkipped) {
  Runtime::NewScene("Live", 0);
  GameObject* button = CreateObject("Button");
  GameObject* target = CreateObject("Target");
  auto* probe = button->AddComponent<Probe>();
  target->AddComponent<Receiver>();
  BoundCall call;
  call.target = target;
  call.component = "Receiver";
  call.operation = "Ping";
  probe->onFire.AddBinding(call.Description(), call);
  // The immediate form removes the target before Fire runs, rather than leaving it for later.
  DestroyImmediate(target);
  probe->Fire();  // no crash, nothing to call
  // The dead binding is passed over but stays in the event's list.
  EXPECT_EQ(probe->onFire.Bindings().size(), 1u);
}

TEST(Bindings, ATaggedTargetIsEveryObjectOfTheTagWhenTheEventFires) {
  TempContent dir;
  ContentLibrary content(dir.Dir());
  // Written out by hand because Bind can only name a single target. SetActive(false) comes first
  // on purpose of the check: Ping must still reach objects that the binding before it has just
  // switched off.
  const Json onFire = {{{"targetTag", "Driver"}, {"component", "GameObject"}, {"operation", "SetActive"}, {"argument", false}},
                       {{"targetTag", "Driver"}, {"component", "Receiver"}, {"operation", "Ping"}}};
  const Json doc = {{"objects", {{{"name", "Button"}, {"components", {{{"type", "Probe"}, {"fields", {{"onFire", onFire}}}}}}}}}};
  Runtime::NewScene("Live", 0);
  Loaded loaded = LoadText(content, doc.dump());
  ASSERT_TRUE(loaded.ok) << Joined(loaded.errors);
  // Made after the file was read, one of them inactive, one without the receiver.
  GameObject* seated = CreateObject("Seated");
  GameObject* parked = CreateObject("Parked");
  GameObject* plain = CreateObject("Plain");
  // The tag is set only now, after loading, so the binding cannot have settled on its targets when
  // it was read. Plain has no Receiver: it is switched off like the others, and Ping passes it by.
  for (GameObject* o : {seated, parked, plain}) o->tag = "Driver";
  auto* first = seated->AddComponent<Receiver>();
  auto* second = parked->AddComponent<Receiver>();
  parked->SetActive(false);
  loaded.Find("Button")->GetComponent<Probe>()->Fire();
  EXPECT_FALSE(seated->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
  EXPECT_EQ(first->log, std::vector<std::string>{"Ping"});
  EXPECT_EQ(second->log, std::vector<std::string>{"Ping"}) << "inactive ones too";

  // Written back as it was read; a binding with both kinds of target is refused.
  const Json written = WriteObject(*loaded.Find("Button"), &content);
  // The tag itself is saved, not the objects it matched when the event fired.
  EXPECT_EQ(written["components"][0]["fields"]["onFire"][0]["targetTag"], "Driver");
  Json both = doc;
  both["objects"][0]["components"][0]["fields"]["onFire"][0]["target"] = "Button";
  EXPECT_NE(Joined(LoadText(content, both.dump()).errors).find("a target or a targetTag, not both"), std::string::npos);
}

// One call given as text, with the exact and complete error expected. An empty argument is right
// for an operation that takes none, yet it is an error for TakeInt.
struct TextCall {
  const char* component;
  const char* operation;
  const char* argument;
  const char* error;  // empty: the call succeeds
};

// The order of rows matters, because they all run against the same receiver. Each refused TakeInt,
// TakeFloat, TakeBool or TakeObject follows an accepted one, so the values checked after the loop
// also show that a refused call changes nothing: lastInt is still -5 after "5x" and "". An unknown
// component name and a known one that the object lacks give different errors.
const TextCall kTextCalls[] = {
    {"Receiver", "Ping", "", ""},
    {"Receiver", "Ping", "1", "Receiver.Ping takes no argument, not \"1\""},
    {"Receiver", "TakeInt", "-5", ""},
    {"Receiver", "TakeInt", "5x", "Receiver.TakeInt takes a whole number, not \"5x\""},
    {"Receiver", "TakeInt", "", "Receiver.TakeInt takes a whole number, not \"\""},
    {"Receiver", "TakeFloat", "0.5", ""},
    {"Receiver", "TakeFloat", "half", "Receiver.TakeFloat takes a decimal, not \"half\""},
    {"Receiver", "TakeBool", "true", ""},
    {"Receiver", "TakeBool", "yes", "Receiver.TakeBool takes a bool, not \"yes\""},
    {"Receiver", "TakeText", "any words", ""},
    {"Receiver", "TakeObject", "Panel/Item", ""},
    {"Receiver", "TakeObject", "Nowhere", "Receiver.TakeObject: no object \"Nowhere\" in the active scene"},
    {"GameObject", "SetActive", "false", ""},
    {"GameObject", "Destroy", "", "unknown operation \"Destroy\" on GameObject"},
    {"Receiver", "Pong", "", "unknown operation \"Pong\" on Receiver"},
    {"Nope", "Ping", "", "unknown component \"Nope\""},
    {"Probe", "Fire", "", "\"Panel\" has no component Probe"},
};

TEST(Bindings, OperationsCalledFromTextCheckTheirArgument) {
  Runtime::NewScene("Live", 0);
  GameObject* panel = CreateObject("Panel");
  // Made a child of Panel so that the path "Panel/Item" in the table finds it in the active scene.
  GameObject* item = CreateObject("Item", &panel->transform());
  auto* receiver = panel->AddComponent<Receiver>();
  for (const TextCall& c : kTextCalls) {
    SCOPED_TRACE(std::string(c.component) + "." + c.operation + "(" + c.argument + ")");
    // The SetActive row switches the panel off; this puts it back so that every row starts from
    // the same state.
    panel->SetActive(true);
    // A fresh string for each row, so a call that succeeds must leave it empty to match.
    std::string error;
    const bool ok = InvokeOperationFromText(*panel, c.component, c.operation, c.argument, &error);
    EXPECT_EQ(ok, std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(receiver->lastInt, -5);
  EXPECT_FLOAT_EQ(receiver->lastFloat, 0.5f);
  EXPECT_TRUE(receiver->lastBool);
  EXPECT_EQ(receiver->lastText, "any words");
  EXPECT_EQ(receiver->lastObject.Get(), item);
}

}  // namespace
}  // namespace tarvelo::test
