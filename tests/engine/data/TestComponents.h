/*
 * Receiver and Probe are the two ends of a binding: Probe holds events and references, and
 * invoking an event calls operations on a Receiver, which notes what arrived. The plain structs
 * serve as records inside Probe's fields or as resources it points to. Defaults matter, because a
 * field that a file leaves out keeps the value given here.
 */
#pragma once
// Components, records and resources used only by the data-layer tests and the fuzz target:
// together they carry every field kind the registry supports.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"

namespace tarvelo::test {

// The order has to match the names given to TARVELO_ENUM.
enum class Shade { Red, Green, Blue };

struct Waypoint {
  std::string label;
  glm::vec3 point{0};
  Handle<GameObject> marker;
  std::vector<int> codes;
};

struct ShopItem {
  std::string PrefKey = "Product";
  int price = 0;
  bool owned = false;
};

struct PaintItem : ShopItem {
  Color color;
};

// Resources.
struct Palette {
  std::vector<PaintItem> colors;
};

struct SoundTable {
  float GlobalVolume = 1;
  std::map<std::string, std::string> audio;
  Handle<GameObject> prefab;  // a template
};

// Operations store their argument for tests to compare. Only Ping raises calls, and TakeShade and
// both Overloaded methods write nothing to the log.
class Receiver : public Component {
  TARVELO_COMPONENT(Receiver)
 public:
  int calls = 0;
  int lastInt = 0;
  float lastFloat = 0;
  bool lastBool = false;
  std::string lastText;
  Handle<GameObject> lastObject;
  std::vector<std::string> log;

  void Ping() { ++calls; log.push_back("Ping"); }
  void TakeInt(int v) { lastInt = v; log.push_back("Int"); }
  void TakeFloat(float v) { lastFloat = v; log.push_back("Float"); }
  void TakeBool(bool v) { lastBool = v; log.push_back("Bool"); }
  void TakeText(const std::string& v) { lastText = v; log.push_back("Text"); }
  void TakeObject(GameObject* v) { lastObject = v; log.push_back("Object"); }
  void TakeShade(Shade v) { lastInt = static_cast<int>(v); }
  void Overloaded(int v) { lastInt = v; }
  void Overloaded(bool v) { lastBool = v; }
};

class Probe : public Component {
  TARVELO_COMPONENT(Probe)
 public:
  int count = 0;
  float speed = 1;
  double precise = 0;
  bool flag = false;
  std::string label;
  Shade shade = Shade::Red;
  Color tint;
  glm::vec4 tint4{1};
  glm::vec2 size{0};
  glm::vec3 offset{0};
  // The constructor takes w first, so this is the identity rotation.
  glm::quat turn{1, 0, 0, 0};
  std::vector<float> weights;
  // A vector of bool packs its elements into bits, so they cannot be bound to a bool reference
  // like those of other lists.
  std::vector<bool> switches;
  std::array<int, 3> slots{};
  std::vector<Waypoint> waypoints;
  Waypoint home;
  std::map<std::string, int> table;
  Handle<GameObject> target;
  Handle<Transform> pivot;
  Handle<Receiver> receiver;
  Handle<GameObject> prefab;
  std::vector<Handle<GameObject>> group;
  // Resources are pointed to, not owned: Probe never frees them, and null means none was set.
  const Palette* palette = nullptr;
  const SoundTable* sounds = nullptr;
  SceneEvent<> onFire;
  SceneEvent<int> onScore;

  // Tests call this directly to set off the bindings loaded from a file.
  void Fire() { onFire.Invoke(); }
  void Score(int points) { onScore.Invoke(points); }
};

}  // namespace tarvelo::test
