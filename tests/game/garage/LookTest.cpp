// The catalogues, the ownership rule, and a car's look: stored, loaded, fitted, shown again.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Text3D.h"
#include "game/garage/AICarCtrl.h"
#include "game/garage/Catalogs.h"
#include "game/garage/Item.h"
#include "game/garage/Modification.h"
#include "game/garage/VehicleCustomizer.h"
#include "kits/vehicle/Bounds.h"
#include "engine/core/Random.h"
#include "tests/game/garage/GarageFixture.h"

namespace tarvelo::test {
namespace {

// A catalogue is looked up once and then held, until a reset lets go of it. The old pointer is not
// used after the reset.
TEST_F(GarageTest, CataloguesComeFromTheResourcesAndGoWithAReset) {
  const WheelCatalog* wheels = WheelCatalog::Instance();
  ASSERT_NE(wheels, nullptr);
  EXPECT_EQ(wheels->wheels.size(), 3u);
  EXPECT_EQ(WheelCatalog::Instance(), wheels) << "held after the first lookup";
  ASSERT_NE(SpoilerCatalog::Instance(), nullptr);
  EXPECT_EQ(SpoilerCatalog::Instance()->spoilers[1].PrefKey, "Wing");
  Runtime::Reset();
  // Puts a paint catalogue under the wheel catalogue's path. The folder is set again afterwards,
  // so the next lookup reads the new file, finds the wrong kind and gives null.
  content.Write("resources/Customization/ChangableWheels.json", R"({"type": "PaintCatalog"})");
  SetContentDir(content.Dir());
  EXPECT_EQ(WheelCatalog::Instance(), nullptr) << "a resource of another kind is no catalogue";
}

// An entry is owned if a 1 is stored for it, if it is marked owned, or if its price is 0 or less.
// One of these is enough: a stored 0 does not keep the item priced -5 from being owned.
TEST_F(GarageTest, OwnershipRuleAndItsWriteBack) {
  struct Case {
    const char* why;
    int stored;  // -1: no stored value
    bool owned;
    int price;
    bool expected;
  };
  const Case cases[] = {
      {"bought before", 1, false, 900, true},  {"owned from the start", -1, true, 900, true},
      {"free", -1, false, 0, true},            {"free at a loss", 0, false, -5, true},
      {"for sale", -1, false, 900, false},     {"stored 0", 0, false, 900, false},
  };
  for (const Case& c : cases) {
    Item item;
    // A key for each row, so the value one row writes back is not read by the next.
    item.PrefKey = std::string("Item ") + c.why;
    item.owned = c.owned;
    item.price = c.price;
    if (c.stored >= 0) Prefs::SetInt(item.PrefKey, c.stored);
    // IsOwned has to be asked first. EvaluateOwnership stores its answer, and a 1 stored by it
    // would make the second question pass by itself.
    EXPECT_EQ(IsOwned(item), c.expected) << c.why;
    EXPECT_EQ(EvaluateOwnership(item), c.expected) << c.why;
    // The default of -1 tells a missing value from a stored 0. The row "for sale" starts with
    // nothing stored and must end with 0.
    EXPECT_EQ(Prefs::GetInt(item.PrefKey, -1), c.expected ? 1 : 0) << c.why;
  }
  // Two entries left with the default key share one flag.
  Item a, b;
  a.price = b.price = 100;
  // This call stores a 0 under the shared key; the purchase of the other item then replaces it
  // with 1.
  EXPECT_FALSE(EvaluateOwnership(b));
  StoreBought(a);
  EXPECT_TRUE(EvaluateOwnership(b));
}

TEST_F(GarageTest, ANeverSavedCarLoadsItsAuthoredLookAndSavingStoresWhatItHasNow) {
  Open({GarageCar("Car", "Hatch", 0)});
  // Garage cars start hidden. Showing the car and running a frame lets it load its look before the
  // fields are read.
  Object("Car").SetActive(true);
  Frames(1);
  auto& look = Get<VehicleCustomizer>("Car");
  EXPECT_EQ(look.selectedColor, 0);
  EXPECT_EQ(look.selectedWheel, 0);
  EXPECT_EQ(look.selectedSpoiler, 0);
  EXPECT_EQ(look.selectedRimClr, 0);
  // With nothing stored, suspension is 0.2 and camber 0. The number plate also falls back to a
  // default text, which replaces the one written in the car's template.
  EXPECT_FLOAT_EQ(look.suspensionFront, 0.2f);
  EXPECT_FLOAT_EQ(look.camberRear, 0.0f);
  EXPECT_EQ(Get<Text3D>("Car/Plate").text, "Tarvelo");
  EXPECT_EQ(Paint("Body"), Color(1, 0, 0));
  EXPECT_FALSE(Prefs::HasKey("Hatch_SelectedColor")) << "loading writes nothing";

  // Only the front suspension moved: the save still writes every key, from the fields and the car.
  look.selectedColor = 2;
  look.selectedSpoiler = 1;
  look.ChangeFrontSuspension(0.3f);
  look.ChangeRearCamber(-4);
  look.SaveCustomization();
  const std::pair<const char*, float> stored[] = {
      {"Hatch_SelectedColor", 2}, {"Hatch_SelectedWheel", 0}, {"Hatch_SelectedSpoiler", 1},
      {"Hatch_SelectedRimColor", 0}, {"Hatch_SuspensionFront", 0.3f}, {"Hatch_SuspensionRear", 0.2f},
      {"Hatch_CamberFront", 0}, {"Hatch_CamberRear", -4}};
  for (auto [key, value] : stored) {
    ASSERT_TRUE(Prefs::HasKey(key)) << key;
    // Catalogue indices are stored as integers and axle settings as floats. Each value is read by
    // the kind it was stored as, then compared as a float.
    const float have = Prefs::KindOf(key) == Prefs::Kind::Int ? static_cast<float>(Prefs::GetInt(key))
                                                                : Prefs::GetFloat(key);
    EXPECT_FLOAT_EQ(have, value) << key;
  }

  // Loading again applies it all: colour, spoiler, both axles.
  auto& car = Get<VehicleController>("Car");
  // Moves the front axle away from the saved 0.3, so the value found after loading can only have
  // come from the store.
  car.SetFrontSuspensionDistances(0.1f);
  look.LoadCustomization();
  // The saved index 2 is blue in the test palette.
  EXPECT_EQ(Paint("Body"), Color(0, 0, 1));
  EXPECT_EQ(Paint("Spoiler"), Color(0, 0, 1)) << "the spoiler paint takes the body colour";
  EXPECT_FLOAT_EQ(car.FrontLeftWheel().suspensionDistance, 0.3f);
  EXPECT_FLOAT_EQ(car.RearLeftWheel().camber, -4);
  EXPECT_FALSE(Shown("Car/OwnSpoiler"));
}

TEST_F(GarageTest, FittedWheelsAreMirroredOnTheRightAndTheOwnOnesComeBackSizedAsBuilt) {
  Open({GarageCar("Car", "Hatch", 0)});
  Object("Car").SetActive(true);
  Frames(1);
  auto& look = Get<VehicleCustomizer>("Car");
  auto& car = Get<VehicleController>("Car");
  // The scale applies to the fitted copies and, while applyWheelRedius is set, to the physics
  // radius too: 0.45 * 0.8 = 0.36.
  look.wheelsScale = 0.8f;
  look.UpdateWheels(1);
  for (const char* model : {"Car/FL", "Car/FR", "Car/RL", "Car/RR"}) {
    const auto fitted = Fitted(model);
    ASSERT_EQ(fitted.size(), 1u) << model;
    // The last letter of the model's name gives the side: FR and RR end in R. Those copies get a
    // negative x scale, which turns the wheel's outer face outwards on the right.
    const bool right = std::string(model).back() == 'R';
    EXPECT_EQ(fitted[0]->transform().LocalScale(), glm::vec3(right ? -0.8f : 0.8f, 0.8f, 0.8f)) << model;
    EXPECT_FALSE(StockDrawn(model)) << "every part of the built-in wheel goes";
    EXPECT_FALSE(Shown(std::string(model) + "/Brake"));
  }
  EXPECT_NEAR(car.FrontRightWheel().radius, 0.45f * 0.8f, 1e-4f);

  // Without applyWheelRedius the physics wheels keep their size.
  look.customization.applyWheelRedius = false;
  look.wheelsScale = 1;
  // At scale 1 this wheel would give a radius of 0.45, so a radius still at 0.36 shows that the
  // switch is respected.
  look.UpdateWheels(2);
  EXPECT_NEAR(car.FrontRightWheel().radius, 0.36f, 1e-4f);
  // A frame lets the destroyed copies leave the hierarchy before the new ones are counted.
  Frames(1);
  EXPECT_EQ(Fitted("Car/FL").size(), 1u) << "the earlier copies go";

  // A deliberately wrong radius. Going back to entry 0 must restore 0.35 on all four wheels,
  // although applyWheelRedius is still off.
  car.FrontLeftWheel().radius = 0.9f;
  look.UpdateWheels(0);
  Frames(1);
  EXPECT_TRUE(Fitted("Car/FL").empty());
  for (const char* model : {"Car/FL", "Car/FR", "Car/RL", "Car/RR"}) {
    EXPECT_TRUE(StockDrawn(model));
    EXPECT_TRUE(Shown(std::string(model) + "/Brake"));
  }
  for (const VehicleWheel& w : car.wheels) EXPECT_NEAR(w.radius, 0.35f, 1e-4f) << w.name;
  // The built-in wheel is measured as well: its tyre is 0.7 high, so half is 0.35 and the earlier
  // scale of 0.8 has not stayed on it.
  EXPECT_FLOAT_EQ(MaxBoundsExtent(Object("Car/FL/Stock")), 0.35f);
}

TEST_F(GarageTest, SpoilerZeroShowsTheOwnOneWithTheCataloguesFirstEntry) {
  Open({GarageCar("Car", "Hatch", 0)});
  Object("Car").SetActive(true);
  Frames(1);
  auto& look = Get<VehicleCustomizer>("Car");
  // There is one copy for each catalogue entry, in catalogue order, so an index means the same in
  // both. Changing the spoiler shows and hides these copies.
  ASSERT_EQ(look.allSpoilers().size(), 3u);
  look.UpdateSpoiler(1);
  EXPECT_FALSE(Shown("Car/OwnSpoiler"));
  EXPECT_TRUE(look.allSpoilers()[1]->activeSelf());
  look.UpdateSpoiler(0);
  EXPECT_TRUE(Shown("Car/OwnSpoiler"));
  EXPECT_TRUE(look.allSpoilers()[0]->activeSelf());
  EXPECT_FALSE(look.allSpoilers()[1]->activeSelf());
  // Shown again, the car keeps its one set of spoiler copies.
  Object("Car").SetActive(false);
  // A second showing that made new copies would leave six under the mount instead of three.
  Object("Car").SetActive(true);
  Frames(1);
  EXPECT_EQ(look.allSpoilers().size(), 3u);
  EXPECT_EQ(Object("Car/Mount").transform().ChildCount(), 3u);
}

TEST_F(GarageTest, DoorsSwingOpenAndShutAndTheLightsStartOn) {
  Open({GarageCar("Car", "Hatch", 0)});
  Object("Car").SetActive(true);
  Frames(1);
  auto& look = Get<VehicleCustomizer>("Car");
  EXPECT_FALSE(look.doorState);
  look.ChangeDoorState();
  EXPECT_TRUE(look.doorState);
  // The doors take 0.5 s in the test car, so 0.6 s leaves a few frames to spare.
  Seconds(0.6f);
  EXPECT_NEAR(Object("Car/LeftDoor").transform().LocalEulerAngles().y, 45, 0.1);
  // Angles read back from 0 to 360, so the right door's -45 degrees appears as 315.
  EXPECT_NEAR(Object("Car/RightDoor").transform().LocalEulerAngles().y, 315, 0.1) << "the right one the other way";
  look.ChangeDoorState();
  Seconds(0.6f);
  // A closed door has no rotation, which gives a w of 1. This avoids comparing an angle that could
  // read as just above 0 or just below 360.
  EXPECT_NEAR(Object("Car/LeftDoor").transform().LocalRotation().w, 1, 1e-4);

  EXPECT_TRUE(look.lightState);
  EXPECT_TRUE(Shown("Car/Lights")) << "untouched until the first toggle";
  look.ChangeLightState();
  EXPECT_FALSE(Shown("Car/Lights"));
  look.ChangeLightState();
  EXPECT_TRUE(Shown("Car/Lights"));
}

TEST_F(GarageTest, PriceLabelForSaleOrOwned) {
  struct Case {
    int price;
    bool owned;
    int stored;
    const char* shown;
  };
  // The last row is a free car that is neither marked owned nor stored as bought: the label shows
  // its price of 0, although the ownership rule counts a free item as owned.
  const Case cases[] = {{6000, false, -1, "6000 $ "}, {6000, true, -1, "Car Owned"}, {6000, false, 1, "Car Owned"},
                        {0, false, -1, "0 $ "}};
  int n = 0;
  std::vector<std::string> cars;
  for (const Case& c : cases) {
    // The number makes both the object's name and its key, so each car has its own stored flag.
    // The flags are stored before the scene opens.
    const std::string key = "Car" + std::to_string(n++);
    if (c.stored >= 0) Prefs::SetInt(key, c.stored);
    cars.push_back(GarageCar(key, key, c.price, c.owned));
  }
  Open(cars);
  for (size_t i = 0; i < cars.size(); ++i) Object("Car" + std::to_string(i)).SetActive(true);
  Frames(2);
  for (size_t i = 0; i < cars.size(); ++i) {
    EXPECT_EQ(Get<Text3D>("Car" + std::to_string(i) + "/Price").text, cases[i].shown) << i;
    // Fails only if a key exists for a car that had none stored at the start; the car stored as
    // bought keeps its key.
    EXPECT_FALSE(Prefs::HasKey("Car" + std::to_string(i)) && cases[i].stored < 0) << "the label writes nothing";
  }
}

TEST_F(GarageTest, StoredIndicesOutsideTheCataloguesShowTheFirstEntryAndStayUntilSaved) {
  // The catalogues have three entries, so 9 is past the end, -3 is below the start and 2 is the
  // last valid index.
  Prefs::SetInt("Hatch_SelectedWheel", 9);
  Prefs::SetInt("Hatch_SelectedColor", -3);
  Prefs::SetInt("Hatch_SelectedSpoiler", 2);
  // Clears the log so that the search below sees only what this car's loads have written.
  Log::ClearRecent();
  Open({GarageCar("Car", "Hatch", 0)});
  Object("Car").SetActive(true);
  Frames(1);
  auto& look = Get<VehicleCustomizer>("Car");
  EXPECT_EQ(look.selectedWheel, 0);
  EXPECT_EQ(look.selectedColor, 0);
  EXPECT_EQ(look.selectedSpoiler, 2) << "an index inside its list is kept";
  EXPECT_TRUE(Fitted("Car/FL").empty());
  EXPECT_EQ(Paint("Body"), Color(1, 0, 0));
  // The look was already loaded when the car was shown. This second load meets the same bad index
  // and must not report it again.
  look.LoadCustomization();
  const std::string& said = Log::Recent();
  // The first and last position of a text are the same when it does not occur twice.
  EXPECT_EQ(said.find("Hatch_SelectedWheel"), said.rfind("Hatch_SelectedWheel")) << "logged once";
  EXPECT_NE(said.find("Hatch_SelectedColor"), std::string::npos);
  // After two loads the stored 9 is still there: the replacement by 0 lives in the field alone,
  // until the save writes it.
  EXPECT_EQ(Prefs::GetInt("Hatch_SelectedWheel"), 9);
  look.SaveCustomization();
  EXPECT_EQ(Prefs::GetInt("Hatch_SelectedWheel"), 0);
}

TEST_F(GarageTest, AGameplayCarShowsItsTwinsLookOnceHoweverOftenItIsShown) {
  Prefs::SetInt("Hatch_SelectedColor", 1);
  Prefs::SetInt("Hatch_SelectedWheel", 1);
  Prefs::SetInt("Hatch_SelectedSpoiler", 1);
  Prefs::SetInt("Hatch_SelectedRimColor", 1);
  Prefs::SetFloat("Hatch_SuspensionRear", 0.12f);
  Prefs::SetString("NumberPlate", "RACE 1");
  // The cars have different keys, so the values stored for Hatch must not reach the second one.
  // Both name the same body material, so its colour could not tell them apart; the checks use each
  // car's own fields and parts.
  Open({PlayCar("Car", "Hatch"), PlayCar("Other", "Someone")});
  Frames(1);
  EXPECT_EQ(Get<Modification>("Car").selectedRimClr, 1);
  EXPECT_EQ(Get<Modification>("Car").selectedColor, 1);
  EXPECT_EQ(Get<Text3D>("Car/Plate").text, "RACE 1");
  EXPECT_FLOAT_EQ(Get<VehicleController>("Car").RearRightWheel().suspensionDistance, 0.12f);
  // Shown again: one set of wheels and one spoiler, not two.
  for (int again = 0; again < 2; ++again) {
    Object("Car").SetActive(false);
    Object("Car").SetActive(true);
    Frames(1);
  }
  EXPECT_EQ(Fitted("Car/FL").size(), 1u);
  // The gameplay car mounts just the chosen spoiler, so one child is expected here, not the garage
  // car's three.
  EXPECT_EQ(Object("Car/Mount").transform().ChildCount(), 1u);
  EXPECT_FALSE(Shown("Car/OwnSpoiler"));
  // A car under another key shows its defaults.
  EXPECT_TRUE(Fitted("Other/FL").empty());
  EXPECT_TRUE(Shown("Other/OwnSpoiler"));
  EXPECT_FLOAT_EQ(Get<VehicleController>("Other").RearRightWheel().suspensionDistance, 0.2f);
  EXPECT_EQ(Get<Modification>("Other").selectedWheel, 0);
}

TEST_F(GarageTest, AComputerCarDrawsItsLookInOrderFromTheSeedOnceAShowing) {
  for (uint64_t seed : {1u, 7u, 12u}) {
    // Clears the previous seed's car and catalogues, so the content folder has to be set again
    // before the next scene opens.
    Runtime::Reset();
    SetContentDir(content.Dir());
    Random::Seed(seed);
    // Repeats the car's own draws in the same order: spoiler, body colour, wheel, and a rim colour
    // only when a wheel other than entry 0 was drawn. Changing the order in the car, or adding a
    // draw before these, breaks the expected values.
    const int spoiler = Random::Range(0, 3), body = Random::Range(0, 3), wheel = Random::Range(0, 3);
    const int rim = wheel > 0 ? Random::Range(0, 2) : -1;
    // Seeded again, so the car starts from the same point in the sequence as the draws above.
    Random::Seed(seed);
    Open({AiCar("Rival")});
    Frames(1);
    auto& ai = Get<AICarCtrl>("Rival");
    const Color paints[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    EXPECT_EQ(ai.bodyMat()->color, paints[body]) << seed;
    // The body must wear the very material the car reports, compared by pointer, so the colour
    // checked above is the one being drawn.
    EXPECT_EQ(Get<MeshRenderer>("Rival/Body").sharedMaterial, ai.bodyMat());
    EXPECT_EQ(ai.spoilerMat()->color, paints[body]);
    EXPECT_FLOAT_EQ(ai.bodyMat()->Glossiness(), 0.8f);
    // Index 0 keeps the car's own spoiler and fits none. A higher index hides the own one and fits
    // a copy.
    EXPECT_EQ(Shown("Rival/OwnSpoiler"), spoiler == 0) << seed;
    EXPECT_EQ(ai.meshSpoiler() != nullptr, spoiler > 0) << seed;
    EXPECT_EQ(ai.spawnedWheels().size(), wheel > 0 ? 4u : 0u) << seed;
    if (wheel > 0) {
      // The rim palette's colours as fractions: #aaaaaa is 170 of 255 in each channel, and #ffd700
      // is 255, 215 and 0.
      const Color rims[] = {Color(170 / 255.f, 170 / 255.f, 170 / 255.f), Color(1, 215 / 255.f, 0)};
      EXPECT_EQ(ai.rimMat()->color, rims[rim]);
      // In the test wheel the first child is Rim and its first child is the painted face.
      GameObject& face = ai.spawnedWheels()[0]->transform().Child(0)->Child(0)->gameObject();
      EXPECT_EQ(face.GetComponent<MeshRenderer>()->sharedMaterial, ai.rimMat());
      EXPECT_NEAR(Get<VehicleController>("Rival").FrontLeftWheel().radius, 0.45f, 1e-4f);
    }
    // Shown again: the copies of the earlier showing go.
    Object("Rival").SetActive(false);
    Object("Rival").SetActive(true);
    Frames(1);
    // A new showing draws again, so the second look may have no fitted wheel or spoiler. At most
    // one of each may be there, whatever was drawn.
    EXPECT_LE(Fitted("Rival/FL").size(), 1u);
    EXPECT_LE(Object("Rival/Mount").transform().ChildCount(), 1u);
  }
}

}  // namespace
}  // namespace tarvelo::test
