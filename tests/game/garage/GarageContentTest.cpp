// The game's own garage content: the garage's cars are the car list's, with the same keys and
// palettes; every sellable entry has a key of its own; the catalogues are as the garage needs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/data/Content.h"
#include "engine/data/JsonReader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/garage/Catalogs.h"
#include "game/garage/Modification.h"
#include "game/garage/ShopCtrl.h"
#include "game/garage/VehicleCustomizer.h"
#include "game/openworld/CarList.h"
#include "kits/vehicle/Bounds.h"
#include "tests/game/garage/GarageFixture.h"

namespace tarvelo::test {
namespace {

// Reads the real content folder and the tables beside it, so TARVELO_SOURCE_DIR must name the
// source tree. Each case loads the Garage scene afresh with a new data folder, so nothing saved by
// an earlier run can colour the prices and keys compared here.
class GarageContent : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TARVELO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    dir = std::string(source) + "/content";
    // mkdtemp replaces the six X's in place, so the string must be writable, and data may only be
    // copied from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "tarvelo-garage-content-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data = pattern;
    Application::SetDataFolder(data);
    std::vector<std::string> errors;
    // The text after << is evaluated only when the assertion fails, so errors.front() is never
    // asked of the empty list a successful load leaves.
    ASSERT_TRUE(LoadSceneList(dir, &errors)) << errors.front();
    ASSERT_TRUE(SceneManager::LoadScene("Garage"));
    Runtime::Frame(1.0f / 60);
    ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors().front();
  }
  // A table the catalogues are generated from (tools/tables/garage/NAME.json): what the content
  // must hold follows the tables, so a catalogue that grows or shrinks on purpose needs no edit here.
  static Json Table(const std::string& name) {
    std::ifstream file(std::string(std::getenv("TARVELO_SOURCE_DIR")) + "/tools/tables/garage/" + name + ".json");
    return Json::parse(file);
  }
  // This also runs when SetUp stopped early. If the folder was never made, data is still empty and
  // remove_all on an empty path deletes nothing.
  void TearDown() override {
    Runtime::Reset();
    Prefs::Close();
    Application::SetDataFolder("");
    fs::remove_all(data);
  }
  std::string dir, data;
};

TEST_F(GarageContent, EachGarageCarIsItsCarListEntryWithTheSameKeyAndPalettes) {
  const CarList* list = LoadResource<CarList>("CarList");
  ASSERT_NE(list, nullptr);
  // A floor on the count: with an empty list the loop below would compare nothing and pass.
  ASSERT_GE(list->Cars.size(), 6u);
  const ShopCtrl& shop = *FindObjectOfType<ShopCtrl>(true);
  ASSERT_EQ(shop.vehicles.size(), list->Cars.size());

  // The scene file makes garage car i from car list entry i's template.
  std::ifstream file(dir + "/scenes/Garage.json");
  const Json scene = Json::parse(file);
  // Maps an object's name to its template, skipping objects written out in the scene itself. A
  // garage car absent from the file compares as an empty template name.
  std::map<std::string, std::string> templateOf;
  for (const Json& o : scene["objects"]) {
    if (o.contains("template")) templateOf[o["name"].get<std::string>()] = o["template"].get<std::string>();
  }
  // Equal prices collapse in a set, so its size matches the number of cars only if no two cost the
  // same: six cars with one shared price leave five.
  std::set<int> prices;
  for (size_t i = 0; i < list->Cars.size(); ++i) {
    GameObject& garageCar = *shop.vehicles[i];
    GameObject& template_ = *list->Cars[i];
    EXPECT_EQ(templateOf[garageCar.name], CurrentContent().TemplateName(&template_)) << i;
    const Vehicle& sold = garageCar.GetComponent<VehicleCustomizer>()->customization;
    const Customization& driven = template_.GetComponent<Modification>()->customization;
    EXPECT_EQ(sold.PrefKey, driven.PrefKey) << i;
    // Palettes and the body material are compared by identity. A second catalogue holding the same
    // colours would fail, because both cars must refer to the same one.
    EXPECT_EQ(sold.bodyColors, driven.bodyColors) << i;
    EXPECT_EQ(sold.rimColor, driven.rimColor) << i;
    EXPECT_EQ(sold.bodyMat, driven.bodyMat) << i;
    ASSERT_NE(driven.rimColor, nullptr) << "a gameplay car has no rim palette of its own to fall back on";
    ASSERT_NE(driven.bodyColors, nullptr);
    EXPECT_EQ(driven.bodyColors->colors.size(), Table("paints")["paletteSize"].get<size_t>()) << i;
    prices.insert(sold.price);
    // The own wheels measure what the physics wheels are built with (measured on the car shown).
    garageCar.SetActive(true);
    const auto& kit = *template_.GetComponent<VehicleController>();
    const auto& stock = garageCar.GetComponent<VehicleCustomizer>()->defaultWheels;
    // The lists must be equally long before j indexes both. Each built-in wheel's extent then has
    // to match the physics radius at the same position within 0.002.
    ASSERT_EQ(stock.size(), kit.wheels.size());
    for (size_t j = 0; j < stock.size(); ++j) EXPECT_NEAR(MaxBoundsExtent(*stock[j]), kit.wheels[j].radius, 2e-3f);
    garageCar.SetActive(false);
  }
  EXPECT_EQ(shop.vehicles[0]->GetComponent<VehicleCustomizer>()->customization.price, 0) << "car 0 is free";
  EXPECT_EQ(prices.size(), list->Cars.size()) << "every car has its own price";
  EXPECT_FALSE(shop.isTesting);
}

// Gathers the keys of cars, paints, rim colours, wheels and spoilers into one pool, as a key must
// be unique across all these kinds and not just within its own list.
TEST_F(GarageContent, EverySellableEntryHasItsOwnKeyAndTheCataloguesAreComplete) {
  const WheelCatalog* wheels = WheelCatalog::Instance();
  const SpoilerCatalog* spoilers = SpoilerCatalog::Instance();
  const PaintCatalog* rims = LoadResource<PaintCatalog>("Customization/Rim_Colors");
  ASSERT_TRUE(wheels && spoilers && rims);
  // The car's own wheels and no spoiler come first, then every row on sale.
  EXPECT_EQ(wheels->wheels.size(), 1 + Table("wheels")["wheels"].size());
  EXPECT_EQ(spoilers->spoilers.size(), 1 + Table("spoilers")["spoilers"].size());
  EXPECT_EQ(rims->colors.size(), Table("paints")["rims"].size());

  // A multiset keeps repeats, which the count at the end needs; a plain set would hide them.
  std::multiset<std::string> keys;
  // Cars may share a palette. Collecting palettes in a set visits each once; otherwise three cars
  // with one palette would make each of its keys look used three times.
  std::set<const PaintCatalog*> palettes{rims};
  const ShopCtrl& shop = *FindObjectOfType<ShopCtrl>(true);
  for (const Handle<GameObject>& car : shop.vehicles) {
    const Vehicle& v = car->GetComponent<VehicleCustomizer>()->customization;
    keys.insert(v.PrefKey);
    palettes.insert(v.bodyColors);
  }
  int free = 0;
  // Checks an entry's price while pooling its key: 0, 200 and 3000 pass, 199 and 3001 fail. Cars
  // add their keys directly, so their prices are not held to this range.
  auto part = [&](const Item& item) {
    keys.insert(item.PrefKey);
    EXPECT_TRUE(item.price == 0 || (item.price >= 200 && item.price <= 3000)) << item.PrefKey << " " << item.price;
    free += item.price == 0 ? 1 : 0;
  };
  for (const PaintCatalog* p : palettes) {
    for (const VehicleColor& c : p->colors) part(c);
  }
  const Material* rimPaint = LoadResource<Material>("Materials/Rim");
  const Material* wingPaint = LoadResource<Material>("Materials/Spoiler");
  for (size_t i = 0; i < wheels->wheels.size(); ++i) {
    const ChangableWheels& w = wheels->wheels[i];
    part(w);
    EXPECT_FALSE(w.icon.empty()) << w.PrefKey;
    if (i == 0) continue;  // the car's own wheels: no template is fitted
    ASSERT_TRUE(w.wheel) << w.PrefKey;
    // Child order matters here: the template's first child must be Rim, and Rim's first child must
    // carry the painted face. The material is compared by identity, so a copy of the rim paint
    // would not do.
    Transform* rim = w.wheel->transform().Child(0);
    ASSERT_TRUE(rim && rim->gameObject().name == "Rim") << w.PrefKey;
    const MeshRenderer* face = rim->Child(0) ? rim->Child(0)->gameObject().GetComponent<MeshRenderer>() : nullptr;
    ASSERT_NE(face, nullptr) << w.PrefKey;
    EXPECT_EQ(face->sharedMaterial.get(), rimPaint) << w.PrefKey << ": the face takes the rim colour";
  }
  for (size_t i = 0; i < spoilers->spoilers.size(); ++i) {
    const ChangableSpoilers& s = spoilers->spoilers[i];
    part(s);
    // Unlike wheel entry 0, spoiler entry 0 must also have a template, one without children.
    ASSERT_TRUE(s.spoiler) << s.PrefKey;
    if (i == 0) {
      EXPECT_EQ(s.spoiler->transform().ChildCount(), 0u) << "entry 0 adds nothing to the car's own spoiler";
      continue;
    }
    const MeshRenderer* wing = s.spoiler->transform().Child(0)->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(wing, nullptr) << s.PrefKey;
    EXPECT_EQ(wing->sharedMaterial.get(), wingPaint) << s.PrefKey << ": the wing takes the body colour";
  }
  // Counts free paints, rim colours, wheels and spoilers; the free car is not included.
  EXPECT_GE(free, 3);
  for (const std::string& key : keys) EXPECT_EQ(keys.count(key), 1u) << "\"" << key << "\" is used twice";
}

}  // namespace
}  // namespace tarvelo::test
