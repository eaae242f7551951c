/*
 * Turns JSON texts with placeholder words into loadable cars and plays them in a scene made for
 * one test case. The car builders put a look component and the built-in wheels into one common car
 * text and fill in the car's name last, so paths inside the car agree with its root. GarageTest
 * writes the catalogues into temporary content before any scene opens, because the cars refer to
 * them by resource name. Open then wraps the car texts with a ground, registers the result as a
 * scene and loads it. Cases advance it in fixed frames and reach objects by path, and TearDown
 * resets the process-wide state the next case would otherwise inherit.
 */
#pragma once
// A small garage written as content for the tests: three paints, a palette of three colours,
// two rim colours, a wheel catalogue (own wheels, a big wheel twice), a spoiler catalogue (an
// empty entry 0, a wing twice), a car template whose look component the case chooses, and a
// garage of three such cars with just the UI the controller needs. A fresh data folder per case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSettings.h"
#include "kits/vehicle/VehicleController.h"
#include "tests/engine/data/DataTestSupport.h"

namespace tarvelo::test {

namespace fs = std::filesystem;

// Replaces every match from left to right and resumes after the inserted text, so a replacement
// may contain the word it replaces: X to XX turns aXb into aXXb. The word sought must not be
// empty, since that matches at every position and the loop would not end. Matching is by case and
// ignores word borders, so PRICE leaves the child named Price alone.
inline std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The car: a body, four wheel models each holding its built-in wheel ("Stock", radius 0.35) and
// a brake, a spoiler mount, its own spoiler, a plate, lights, two doors. LOOK is its look
// component (with its own fields), NAME its root's name.
inline constexpr const char* kCar = R"({"name": "NAME", "components": [
  {"type": "Rigidbody", "fields": {"mass": 1000, "centerOfMass": [0, -0.3, 0]}},
  {"type": "VehicleController", "fields": {"inputSource": "External", "canControl": false, "wheels": [
    {"name": "FrontLeft", "wheelModel": "NAME/FL", "radius": 0.35},
    {"name": "FrontRight", "wheelModel": "NAME/FR", "radius": 0.35},
    {"name": "RearLeft", "wheelModel": "NAME/RL", "radius": 0.35},
    {"name": "RearRight", "wheelModel": "NAME/RR", "radius": 0.35}]}},
  LOOK],
 "children": [
  {"name": "Body", "transform": {"scale": [1.8, 0.5, 4]},
   "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"sharedMaterial": "Materials/Body"}}]},
  {"name": "FL", "transform": {"position": [-0.8, -0.35, 1.3]}, "children": [STOCK]},
  {"name": "FR", "transform": {"position": [0.8, -0.35, 1.3]}, "children": [STOCK]},
  {"name": "RL", "transform": {"position": [-0.8, -0.35, -1.3]}, "children": [STOCK]},
  {"name": "RR", "transform": {"position": [0.8, -0.35, -1.3]}, "children": [STOCK]},
  {"name": "Mount", "transform": {"position": [0, 0.4, -1.6]}},
  {"name": "OwnSpoiler", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Materials/Body"}}]},
  {"name": "Plate", "components": [{"type": "Text3D", "fields": {"text": "AUTHORED"}}]},
  {"name": "Price", "components": [{"type": "Text3D"}]},
  {"name": "Lights"},
  {"name": "LeftDoor"}, {"name": "RightDoor"}]})";

// Two sibling objects without brackets around them, so that [STOCK] in the car text becomes a list
// of two children. The tyre is 0.7 high, which gives the 0.35 radius the car's physics wheels
// state; the hub is only 0.3 high and does not affect the largest extent.
inline constexpr const char* kStock = R"({"name": "Stock", "children": [
    {"name": "Tyre", "transform": {"scale": [0.3, 0.7, 0.7]}, "components": [{"type": "MeshRenderer", "fields": {"mesh": "Wheel"}}]},
    {"name": "Hub", "transform": {"scale": [0.1, 0.3, 0.3]}, "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Materials/Rim"}}]}]},
  {"name": "Brake"})";

// The fields both look components share, named inside the car.
inline std::string SharedLook(const std::string& prefKey) {
  // Returns bare fields without braces, for the caller to place inside its customization record.
  // NAME is left for the caller to fill. The key goes in first, so it must not contain NAME,
  // PRICE, OWNED or STOCK, or a later replacement would alter it.
  return Replaced(R"("PrefKey": "KEY", "bodyMat": "Materials/Body", "rimMat": "Materials/Rim",
      "spoilerMat": "Materials/Spoiler", "bodyColors": "Paint", "rimColor": "Customization/Rim_Colors",
      "applyWheelRedius": true, "spoilerContainer": "NAME/Mount", "txtNumPlate": "NAME/Plate")",
                  "KEY", prefKey);
}

// Also bare fields, but these sit beside the customization record, not in it. Wheels and brakes
// are listed front left, front right, rear left, rear right, the same order as the physics wheels
// in the car text, so one index means one corner throughout.
inline std::string LookParts() {
  return R"("defaultSpoiler": "NAME/OwnSpoiler",
      "defaultWheels": ["NAME/FL/Stock", "NAME/FR/Stock", "NAME/RL/Stock", "NAME/RR/Stock"],
      "defaultBreaks": ["NAME/FL/Brake", "NAME/FR/Brake", "NAME/RL/Brake", "NAME/RR/Brake"])";
}

// A garage car, hidden as the garage keeps them: the customiser with its Vehicle record.
inline std::string GarageCar(const std::string& name, const std::string& prefKey, int price, bool owned = false) {
  const std::string look = R"({"type": "VehicleCustomizer", "fields": {"Topspeed": 0.8, "Handling": 0.4,
      "MainDP": "Pictures/NAME", "customization": {)" +
                           SharedLook(prefKey) + R"(, "price": PRICE, "owned": OWNED, "hasSpoiler": true,
        "PriceTag": "NAME/Price", "lights": "NAME/Lights", "leftDoor": "NAME/LeftDoor", "rightDoor": "NAME/RightDoor",
        "doorAnimTime": 0.5}, )" + LookParts() + "}}";
  // LOOK has to be expanded before the later steps, because the inserted look brings the PRICE,
  // OWNED and NAME words they replace.
  std::string car = Replaced(Replaced(kCar, "LOOK", look), "STOCK", kStock);
  car = Replaced(Replaced(car, "PRICE", std::to_string(price)), "OWNED", owned ? "true" : "false");
  // The root is the only object whose text starts with this name, so the inserted flag hides the
  // whole car and nothing else. It must happen while NAME is still there; with the name filled in
  // first, the search would find nothing and the car would stay active. For a car called A the
  // paths then read A/FL and A/Mount.
  return Replaced(Replaced(car, R"({"name": "NAME",)", R"({"name": "NAME", "active": false,)"), "NAME", name);
}

// A gameplay car: the stored look on a Modification.
inline std::string PlayCar(const std::string& name, const std::string& prefKey) {
  // Carries no price, owned flag, doors or lights in its record, and its root gets no active flag,
  // unlike a garage car.
  const std::string look =
      R"({"type": "Modification", "fields": {"customization": {)" + SharedLook(prefKey) + "}, " + LookParts() + "}}";
  return Replaced(Replaced(Replaced(kCar, "LOOK", look), "STOCK", kStock), "NAME", name);
}

// A computer car: a random look of its own.
inline std::string AiCar(const std::string& name) {
  // Has no customization record: the palettes and paths are fields of the component itself. It
  // lists no brakes, and meshBody names the object whose renderer shows the body paint.
  const std::string look = R"({"type": "AICarCtrl", "fields": {"meshBody": "NAME/Body", "bodyColors": "Paint",
      "rimColor": "Customization/Rim_Colors", "defaultSpoiler": "NAME/OwnSpoiler", "spoilerContainer": "NAME/Mount",
      "defaultWheels": ["NAME/FL/Stock", "NAME/FR/Stock", "NAME/RL/Stock", "NAME/RR/Stock"]}})";
  return Replaced(Replaced(Replaced(kCar, "LOOK", look), "STOCK", kStock), "NAME", name);
}

// A box one unit high centred at -0.5, so its top lies at y = 0; it reaches 30 units from the
// origin each way.
inline constexpr const char* kGround =
    R"({"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [60, 1, 60]}, "components": [{"type": "BoxCollider"}]})";

// The folders, headless flag, frame time and screen size set here are global to the process, so
// two of these cases must not run at once in the same process.
class GarageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random ending keeps test processes that run side by side out of each other's saved data.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-garage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data = pattern;
    Application::SetDataFolder(data.string());
    Application::SetHeadless(true);
    // Every frame advances by the same step however slow the machine is, so a case that waits half
    // a second sees 30 frames each time.
    Time::SetFixedFrameTime(kDt);
    UiSettings::SetScreenSize(1280, 720);
    WriteCatalogues();
    SetContentDir(content.Dir());
  }

  // The live scene goes first, then the preferences, and only then the folder itself, so neither
  // is still in use when the files disappear.
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(data);
  }

  void WriteCatalogues() {
    // The materials state no colour, so any particular colour that Paint reads later was set after
    // loading.
    for (const char* paint : {"Body", "Rim", "Spoiler"}) {
      content.Write(std::string("resources/Materials/") + paint + ".json", R"({"type": "Material"})");
    }
    // Red and Blue leave out the price while Green costs 500, which gives cases both an entry that
    // needs buying and entries at the default price.
    content.Write("resources/Paint.json", R"({"type": "PaintCatalog", "fields": {"colors": [
      {"PrefKey": "Red", "color": "#ff0000"}, {"PrefKey": "Green", "price": 500, "color": "#00ff00"},
      {"PrefKey": "Blue", "color": "#0000ff"}]}})");
    content.Write("resources/Customization/Rim_Colors.json", R"({"type": "PaintCatalog", "fields": {"colors": [
      {"PrefKey": "Silver", "color": "#aaaaaa"}, {"PrefKey": "Gold", "price": 300, "color": "#ffd700"}]}})");
    // Entry 0 names no wheel, leaving the car on its own. The two big wheels share a template and
    // differ in key, price and icon, so a case can change the choice without changing the shape.
    // Their radius of 0.45 against the built-in 0.35 makes an applied wheel radius visible in the
    // physics.
    content.Write("resources/Customization/ChangableWheels.json", R"({"type": "WheelCatalog", "fields": {"wheels": [
      {"PrefKey": "OwnWheels"},
      {"PrefKey": "BigWheel", "price": 200, "wheel": {"template": "Wheels/Big"}, "icon": "Icons/Big"},
      {"PrefKey": "BigWheel2", "price": 800, "wheel": {"template": "Wheels/Big"}}]}})");
    content.Write("resources/Customization/ChangableSpoilers.json", R"({"type": "SpoilerCatalog", "fields": {"spoilers": [
      {"PrefKey": "OwnSpoiler", "spoiler": {"template": "Spoilers/None"}},
      {"PrefKey": "Wing", "price": 100, "spoiler": {"template": "Spoilers/Wing"}},
      {"PrefKey": "Wing2", "spoiler": {"template": "Spoilers/Wing"}}]}})");
    content.Write("resources/Icons/Big.json", R"({"type": "Picture", "fields": {"source": {"template": "Wheels/Big"},
      "size": [64, 48]}})");
    // The big wheel's radius is 0.45 (the tyre's half height); its painted face comes first.
    content.Write("templates/Wheels/Big.json", R"({"name": "Big", "transform": {"scale": [1, 1, 1]}, "children": [
      {"name": "Rim", "children": [{"name": "Face", "transform": {"scale": [0.1, 0.5, 0.5]},
        "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Materials/Rim"}}]}]},
      {"name": "Tyre", "transform": {"scale": [0.3, 0.9, 0.9]}, "components": [{"type": "MeshRenderer", "fields": {"mesh": "Wheel"}}]}]})");
    // Has neither children nor renderers, so fitting entry 0 adds nothing to draw.
    content.Write("templates/Spoilers/None.json", R"({"name": "NoSpoiler"})");
    // Only the blade uses the spoiler material; the stand names none, so a case can tell painted
    // parts from unpainted ones.
    content.Write("templates/Spoilers/Wing.json", R"({"name": "Wing", "children": [
      {"name": "Blade", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Materials/Spoiler"}}]},
      {"name": "Stand", "components": [{"type": "MeshRenderer"}]}]})");
  }

  // Builds a scene from objects (JSON texts) and makes it live.
  void Open(const std::vector<std::string>& objects, const std::string& name = "Test") {
    // The ground always comes first, so each further text can simply be preceded by a comma, and
    // an empty list still gives valid JSON.
    std::string text = R"({"objects": [)" + std::string(kGround);
    for (const std::string& o : objects) text += ",\n" + o;
    text += "]}";
    // Text and name are captured by value because the loader is kept with the registration and may
    // run again after Open has returned.
    SceneManager::Register(name, 0, [text, name](Scene& scene, std::vector<std::string>& errors) {
      return LoadSceneText(CurrentContent(), name + ".json", text, scene, errors);
    });
    ASSERT_TRUE(SceneManager::LoadScene(name));
    Frames(1);
    ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors().front();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime::Frame(kDt);
  }
  // Rounds to the nearest frame, as 1/60 has no exact float value and cutting off a quotient just
  // under 30 would lose a frame. Less than half a frame runs none.
  static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  // Throws instead of returning null, so a mistyped path fails the case with the path in its
  // message and callers can use the reference unchecked.
  static GameObject& Object(const std::string& path) {
    GameObject* o = FindObject(path, true);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  static T& Get(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
  }
  static bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  // Reads the shared material resource, not the renderer of one car, so it shows what was last
  // painted on that resource.
  static Color Paint(const char* name) { return LoadResource<Material>(std::string("Materials/") + name)->color; }
  // The fitted wheel copies under a wheel model (its children other than Stock and Brake).
  static std::vector<GameObject*> Fitted(const std::string& model) {
    // Skips objects already marked for destruction: a wheel that has just been swapped out can
    // still be a child until it is really removed, and would be counted along with its successor.
    std::vector<GameObject*> out;
    for (Transform* c : Object(model).transform().Children()) {
      if (c->gameObject().name != "Stock" && c->gameObject().name != "Brake" && !c->gameObject().IsBeingDestroyed()) {
        out.push_back(&c->gameObject());
      }
    }
    return out;
  }
  static bool StockDrawn(const std::string& model) {
    // True only if tyre and hub are both enabled; false means at least one is off, not necessarily
    // both. It looks at the renderers' own flags and not at whether the car is active.
    return Object(model + "/Stock/Tyre").GetComponent<MeshRenderer>()->enabled() &&
           Object(model + "/Stock/Hub").GetComponent<MeshRenderer>()->enabled();
  }

  static constexpr float kDt = 1.0f / 60.0f;
  TempContent content;
  fs::path data;
};

}  // namespace tarvelo::test
