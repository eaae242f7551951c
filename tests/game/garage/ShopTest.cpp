// The garage controller: showing and buying cars, the lists of parts, previews and purchases,
// and the tab strip.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/ui/UiRect.h"
#include "engine/render/Text3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "game/garage/ShopCtrl.h"
#include "game/garage/TabButton.h"
#include "game/garage/TabGroup.h"
#include "game/garage/VehicleCustomizer.h"
#include "game/state/GlobalValue.h"
#include "tests/game/garage/GarageFixture.h"

namespace tarvelo::test {
namespace {

// The canvas: the controller with the labels, panels, list containers, button templates,
// sliders and plate field it names.
constexpr const char* kShop = R"({"name": "Canvas", "components": [{"type": "Canvas"},
  {"type": "ShopCtrl", "fields": {"vehicles": ["Car0", "Car1", "Car2"], "isTesting": TESTING,
    "txtPriceCar": "Canvas/Price", "txtPriceItem": "Canvas/ItemPrice", "txtTotalCoins": "Canvas/Coins",
    "txtPriceOnDialogue": "Canvas/DialogPrice", "PlayBtnCarSelectoin": "Canvas/Play", "buyCarUI": "Canvas/BuyCar",
    "buyNotEnough": "Canvas/NotEnough", "btnSpoilers": "Canvas/SpoilerTab", "buyItemUI": "Canvas/BuyItem",
    "buyItemCoin": "Canvas/BuyItem/Coins", "buyItemVideo": "Canvas/BuyItem/Video", "dealwithSellerpnl": "Canvas/ForSale",
    "customizationBtn": "Canvas/Customise", "TabSelect": ["Canvas/Next"], "inputNumPlate": "Canvas/PlateField",
    "btnColorPrefab": "Canvas/Templates/Entry", "colorBtnsContainer": "Canvas/List",
    "btnRimClrPrefab": "Canvas/Templates/Entry", "rimBtnsContainer": "Canvas/List",
    "btnWheelPrefab": "Canvas/Templates/Entry", "wheelBtnsContainer": "Canvas/List",
    "btnSpoilerPrefab": "Canvas/Templates/Entry", "spoilerBtnsContainer": "Canvas/List",
    "sliderFrontSuspension": "Canvas/Front", "sliderRearSuspension": "Canvas/Rear",
    "sliderFrontCamber": "Canvas/FrontCamber", "sliderRearCamber": "Canvas/RearCamber",
    "TopSpeed": "Canvas/TopSpeed", "Handling": "Canvas/Handling", "MainDpImage": "Canvas/Picture"}}],
 "children": [
  {"name": "Price", "components": [{"type": "UiRect"}, {"type": "Text"}]},
  {"name": "ItemPrice", "components": [{"type": "UiRect"}, {"type": "Text"}]},
  {"name": "Coins", "components": [{"type": "UiRect"}, {"type": "Text", "fields": {"text": "0"}}]},
  {"name": "DialogPrice", "components": [{"type": "UiRect"}, {"type": "Text"}]},
  {"name": "Play"}, {"name": "BuyCar", "active": false}, {"name": "NotEnough", "active": false}, {"name": "SpoilerTab"},
  {"name": "BuyItem", "active": false, "children": [{"name": "Coins", "active": false}, {"name": "Video", "active": false}]},
  {"name": "ForSale"}, {"name": "Customise"},
  {"name": "Next", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "PlateField", "components": [{"type": "UiRect"}, {"type": "InputField"}]},
  {"name": "Front", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"minValue": 0.05, "maxValue": 0.4}}]},
  {"name": "Rear", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"minValue": 0.05, "maxValue": 0.4}}]},
  {"name": "FrontCamber", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"minValue": -10, "maxValue": 10}}]},
  {"name": "RearCamber", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"minValue": -10, "maxValue": 10}}]},
  {"name": "TopSpeed", "components": [{"type": "UiRect"}, {"type": "Image", "fields": {"type": "Filled", "fillAmount": 0}}]},
  {"name": "Handling", "components": [{"type": "UiRect"}, {"type": "Image", "fields": {"type": "Filled", "fillAmount": 0}}]},
  {"name": "Picture", "components": [{"type": "UiRect"}, {"type": "Image"}]},
  {"name": "List", "components": [{"type": "UiRect"}]},
  {"name": "Templates", "active": false, "children": [
    {"name": "Entry", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"},
      {"type": "ShopButton", "fields": {"locked": "Canvas/Templates/Entry/Lock", "selected": "Canvas/Templates/Entry/Mark",
        "imgIcon": "Canvas/Templates/Entry/Icon"}}],
     "children": [{"name": "Lock"}, {"name": "Mark", "active": false},
                  {"name": "Icon", "components": [{"type": "UiRect", "fields": {"size": [10, 10]}}, {"type": "Image"}]}]}]}
 ]})";

// Cases work in three steps: put values in the store where the opening must find them, open the
// garage, then call the controller or click its buttons. Results are read back from three places:
// the store through Prefs and GlobalValue, the canvas through Shown and Get, and the cars' own
// components. A value stored after OpenGarage comes too late for what the controller reads while
// it starts.
class ShopTest : public GarageTest {
 protected:
  // Three cars: 0 free, 1 for 1000, 2 for 2500.
  void OpenGarage(bool testing = false) {
    // TESTING stands in kShop without quotes, so the text put there has to be a JSON literal, true
    // or false; the canvas is not valid JSON until it is replaced.
    Open({GarageCar("Car0", "CarA", 0), GarageCar("Car1", "CarB", 1000), GarageCar("Car2", "CarC", 2500),
          Replaced(kShop, "TESTING", testing ? "true" : "false")},
         "Garage");
    // What the controller does in its first frames must be over before a case looks at labels,
    // cars or balance.
    Frames(2);
  }
  ShopCtrl& Shop() { return Get<ShopCtrl>("Canvas"); }
  // Path of a list button. Every kind of part is listed in the same container with names counted
  // from Entry0, so a path is clear only while one list's buttons are there.
  static std::string Entry(int i) { return "Canvas/List/Entry" + std::to_string(i); }
};

TEST_F(ShopTest, EveryOpeningAddsTheGiftAndShowsTheStoredCarAlone) {
  // Stored before the opening, because the controller picks the car to show from the store as it
  // starts.
  GlobalValue::SetSelectedVehicle(2);
  OpenGarage();
  // The store starts empty, so the balance after one opening is the gift alone: 0 + 5432.
  EXPECT_EQ(GlobalValue::TotalCoins(), 5432);
  EXPECT_EQ(Shop().currentVehicle, 2);
  EXPECT_TRUE(Shown("Car2"));
  EXPECT_FALSE(Shown("Car0"));
  EXPECT_FALSE(Shown("Canvas/Play")) << "car 2 is for sale";
  EXPECT_EQ(Get<Text>("Canvas/Price").text, "2500");
  // The balance is checked right after the opening, but the coin label and the speed bar both
  // start from 0 on the canvas and get 2.2 s to reach their values.
  Seconds(2.2f);
  EXPECT_EQ(Get<Text>("Canvas/Coins").ShownText(), "5432");
  EXPECT_NEAR(Get<Image>("Canvas/TopSpeed").fillAmount, 0.8f, 1e-4);
  EXPECT_EQ(Get<Image>("Canvas/Picture").sprite, "Pictures/Car2");
  // A reload keeps the store, so a second gift lands on top of the first: 5432 + 5432 = 10864.
  SceneManager::ReloadActiveScene();
  Frames(2);
  EXPECT_EQ(GlobalValue::TotalCoins(), 10864);
  // The reset drops the running game, so the content folder has to be named again before the
  // garage can open. The balance is still 10864 here; one more gift would make 16296, which is how
  // 100000 shows that the switch sets the balance instead of adding to it.
  Runtime::Reset();
  SetContentDir(content.Dir());
  OpenGarage(true);
  EXPECT_EQ(GlobalValue::TotalCoins(), 100000) << "the test switch sets the balance";
}

TEST_F(ShopTest, AStoredCarTheGarageLacksShowsCarZero) {
  // The garage has cars 0 to 2, so 7 names none of them.
  GlobalValue::SetSelectedVehicle(7);
  // The check below looks for a bare "7" in the recent log, so older messages that happen to hold
  // that digit have to go first.
  Log::ClearRecent();
  OpenGarage();
  EXPECT_EQ(Shop().currentVehicle, 0);
  EXPECT_TRUE(Shown("Car0"));
  EXPECT_NE(Log::Recent().find("7"), std::string::npos);
  EXPECT_EQ(GlobalValue::SelectedVehicle(), 7) << "kept until the player picks a car";
  // Starting a level counts as picking the car on show, so the stored 7 gives way to 0 here and
  // not at the fallback itself.
  Shop().PlayLevel();
  EXPECT_EQ(GlobalValue::SelectedVehicle(), 0);
}

TEST_F(ShopTest, ACarNeedsMoreCoinsThanItsPriceAndAVideoGivesItAtOnce) {
  OpenGarage();
  Shop().VehicleSelect(1);
  // Exactly the price is refused: a car asks for a balance above its price, 1000 > 1000 fails, and
  // 1001 goes through and leaves 1. BuyItem differs, as it accepts a balance equal to the price.
  GlobalValue::SetTotalCoins(1000);
  Shop().Buy();
  EXPECT_TRUE(Shown("Canvas/NotEnough"));
  EXPECT_EQ(GlobalValue::TotalCoins(), 1000);
  // Ownership is stored under the car's own name, CarB, not under Car1, the name of its object in
  // the scene.
  EXPECT_EQ(Prefs::GetInt("CarB"), 0);
  // Hidden by hand, so that the check after the next Buy tells whether that call showed it again.
  Object("Canvas/NotEnough").SetActive(false);
  GlobalValue::SetTotalCoins(1001);
  Shop().Buy();
  EXPECT_FALSE(Shown("Canvas/NotEnough"));
  EXPECT_EQ(GlobalValue::TotalCoins(), 1);
  EXPECT_EQ(Prefs::GetInt("CarB"), 1);
  EXPECT_TRUE(Shown("Canvas/Play"));
  EXPECT_TRUE(Shown("Canvas/Customise"));
  EXPECT_FALSE(Shown("Canvas/ForSale"));
  EXPECT_EQ(Shop().selectedVehicle, 1);

  // No ads in this build: the video buttons give what they offer all the same.
  Shop().VehicleSelect(2);
  // The dialogue starts hidden in kShop; without showing it first, the check that the video
  // purchase closes it would pass whatever the call did.
  Object("Canvas/BuyCar").SetActive(true);
  Shop().BuyCarByWatchVideo();
  EXPECT_EQ(Prefs::GetInt("CarC"), 1);
  EXPECT_FALSE(Shown("Canvas/BuyCar"));
  // The car came without payment: the 1 coin left from the purchase above is still there, and the
  // currency video then adds 1000 to it.
  EXPECT_EQ(GlobalValue::TotalCoins(), 1);
  Shop().WatchVideoForCurrency();
  EXPECT_EQ(GlobalValue::TotalCoins(), 1001);
}

TEST_F(ShopTest, BrowsingWrapsAndLeavesTheChoiceOnTheLastOwnedCar) {
  OpenGarage();
  EXPECT_EQ(Prefs::GetInt("CarA"), 1) << "a free car is owned when first shown";
  // Stepping back from car 0 wraps to 2, the last of three. currentVehicle follows what is on
  // show, while selectedVehicle moves only to a car that is owned, so it stays at 0.
  Shop().PrevVhcl();
  EXPECT_EQ(Shop().currentVehicle, 2);
  EXPECT_EQ(Shop().selectedVehicle, 0) << "car 2 is not owned";
  EXPECT_TRUE(Shown("Car2"));
  Shop().NextVhcl();
  EXPECT_EQ(Shop().currentVehicle, 0);
  Shop().NextVhcl();
  EXPECT_EQ(Shop().currentVehicle, 1);
  // Car 1, on show now, is not owned either, so the way back leads past it to car 0, the last
  // owned car shown.
  Shop().LastSelectedVehicle();
  EXPECT_EQ(Shop().currentVehicle, 0);
  EXPECT_EQ(GlobalValue::SelectedVehicle(), 0);
}

// A car change blocks the TabSelect buttons for one second, and every change runs its own timer.
// With changes at 0 s and 0.5 s, the first timer frees the button at 1.0 s although the second
// would run to 1.5 s; the check at 1.05 s holds that behaviour in place.
TEST_F(ShopTest, ASecondCarChangeWithinTheSecondUnblocksWhenTheFirstEnds) {
  OpenGarage();
  auto& next = Get<Button>("Canvas/Next");
  Shop().NextVhcl();
  EXPECT_FALSE(next.interactable);
  Seconds(0.5f);
  Shop().NextVhcl();
  Seconds(0.55f);
  EXPECT_TRUE(next.interactable) << "the first block has ended";
  // This third change comes at 1.05 s, so its block would end at 2.05 s; the last check, at 2.15
  // s, is past every timer started here.
  Shop().NextVhcl();
  Seconds(1.1f);
  EXPECT_TRUE(next.interactable);
}

TEST_F(ShopTest, ListsMarkTheChoiceAndLockWhatIsNotOwned) {
  OpenGarage();
  // The key is written after the opening, so the car has to load its customisation again before
  // the list can mark wheel 1.
  Prefs::SetInt("CarA_SelectedWheel", 1);
  Get<VehicleCustomizer>("Car0").LoadCustomization();
  Shop().ShowWheels();
  ASSERT_EQ(Shop().spawnHolder().size(), 3u);
  EXPECT_FALSE(Shown(Entry(0) + "/Lock")) << "own wheels cost nothing";
  EXPECT_TRUE(Shown(Entry(1) + "/Lock"));
  // Lock and mark are independent: wheel 1 is the car's stored choice without being owned, so its
  // button shows both.
  EXPECT_TRUE(Shown(Entry(1) + "/Mark"));
  EXPECT_FALSE(Shown(Entry(2) + "/Mark"));
  EXPECT_EQ(Get<Image>(Entry(1) + "/Icon").sprite, "Icons/Big");
  // The template gives the icon a size of 10 by 10; a wheel's button replaces it with the icon's
  // own 64 by 48.
  EXPECT_EQ(Object(Entry(1) + "/Icon").GetComponent<UiRect>()->size, glm::vec2(64, 48)) << "wheels take the icon's size";
  EXPECT_EQ(Get<ShopButton>(Entry(2)).ButtonId(), 2);
  // A list shown later adds its buttons; Reset takes away only the ones on show.
  Shop().ShowBodyColors();
  // Three wheel buttons and three colour buttons share the container, while spawnHolder now holds
  // just the three colours.
  EXPECT_EQ(Object("Canvas/List").transform().ChildCount(), 6u);
  // Taken from spawnHolder and not by path, since the wheel buttons still in the container bear
  // the same names.
  GameObject& green = *Shop().spawnHolder()[1];
  EXPECT_EQ(green.transform().Find("Icon")->gameObject().GetComponent<Image>()->color, Color(0, 1, 0));
  Shop().Reset();
  // The buttons taken away leave the container with the next frame, so the count waits for it.
  // Then the three wheel buttons remain.
  Frames(1);
  EXPECT_EQ(Object("Canvas/List").transform().ChildCount(), 3u);
}

TEST_F(ShopTest, APartNotOwnedIsPreviewedUntilResetAndBoughtWithExactlyTheBalance) {
  OpenGarage();
  Shop().ShowBodyColors();
  // The click goes through the button itself, so this also covers the link from a list entry to
  // the controller. For a part not owned it paints the car and opens the purchase panel, but
  // writes no choice.
  Get<Button>(Entry(1)).Click();  // green, 500
  EXPECT_EQ(Paint("Body"), Color(0, 1, 0)) << "shown while looked at";
  EXPECT_TRUE(Shown("Canvas/BuyItem"));
  EXPECT_TRUE(Shown("Canvas/BuyItem/Coins"));
  EXPECT_EQ(Get<Text>("Canvas/ItemPrice").text, "500");
  EXPECT_FALSE(Prefs::HasKey("CarA_SelectedColor"));
  // Reset puts back the choice that is stored. Nothing is stored for this car yet, so the body
  // returns to red.
  Shop().Reset();
  EXPECT_EQ(Paint("Body"), Color(1, 0, 0));
  EXPECT_FALSE(Shown("Canvas/BuyItem"));
  Frames(1);  // the buttons Reset took away are gone

  Shop().ShowBodyColors();
  Get<Button>(Entry(1)).Click();
  // One coin short of 500 is refused. At 500 the part is sold and the balance falls to 0, where a
  // car would need one coin more than its price.
  GlobalValue::SetTotalCoins(499);
  Shop().BuyItem();
  EXPECT_TRUE(Shown("Canvas/NotEnough"));
  EXPECT_EQ(Prefs::GetInt("Green"), 0);
  GlobalValue::SetTotalCoins(500);
  Shop().BuyItem();
  EXPECT_EQ(GlobalValue::TotalCoins(), 0);
  // Two keys record the purchase: ownership under the part's name without a car in it, and the
  // choice under the car's name, holding the index in the list.
  EXPECT_EQ(Prefs::GetInt("Green"), 1);
  EXPECT_EQ(Prefs::GetInt("CarA_SelectedColor"), 1);
  EXPECT_FALSE(Shown("Canvas/BuyItem"));
  EXPECT_FALSE(Shown(Entry(1) + "/Lock"));
  EXPECT_TRUE(Shown(Entry(1) + "/Mark"));
  EXPECT_FALSE(Shown(Entry(0) + "/Mark"));

  // An owned entry is the car's at its click: saved at once, marked.
  Get<Button>(Entry(2)).Click();
  EXPECT_EQ(Prefs::GetInt("CarA_SelectedColor"), 2);
  EXPECT_TRUE(Shown(Entry(2) + "/Mark"));
  EXPECT_FALSE(Shown(Entry(1) + "/Mark"));
  // The same call that undid the preview above keeps this colour, because the click on an owned
  // entry had already stored index 2.
  Shop().Reset();
  EXPECT_EQ(Paint("Body"), Color(0, 0, 1));
}

TEST_F(ShopTest, SlidersMoveBothWheelsOfAnAxleAndTheSaveStoresThem) {
  OpenGarage();
  auto& car = Get<VehicleController>("Car0");
  // Only the right wheel is changed. The slider takes its value from there, and moving the slider
  // sets both wheels, which is how the left one comes to 0.25 as well.
  car.FrontRightWheel().suspensionDistance = 0.25f;
  Shop().ShowSuspension();
  EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Front").value, 0.25f);
  EXPECT_FLOAT_EQ(car.FrontLeftWheel().suspensionDistance, 0.25f) << "the slider's move sets the axle";
  // Both values lie inside the ranges kShop gives the sliders, 0.05 to 0.4 and -10 to 10, so they
  // reach the wheels as set.
  Get<Slider>("Canvas/Rear").SetValue(0.1f);
  Get<Slider>("Canvas/FrontCamber").SetValue(-6);
  EXPECT_FLOAT_EQ(car.RearLeftWheel().suspensionDistance, 0.1f);
  EXPECT_FLOAT_EQ(car.FrontRightWheel().camber, -6);
  EXPECT_FALSE(Prefs::HasKey("CarA_SuspensionRear")) << "nothing stored until a save";
  // The save writes the wheels' present values under keys that start with the car's name.
  Shop().Apply();
  EXPECT_FLOAT_EQ(Prefs::GetFloat("CarA_SuspensionRear"), 0.1f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("CarA_CamberFront"), -6);
}

TEST_F(ShopTest, ThePlateShowsAsTypedAndOnlyAConfirmedTextIsStored) {
  OpenGarage();
  auto& field = Get<InputField>("Canvas/PlateField");
  // Setting the text reaches the car's plate through the field's change, with no call to the
  // controller; storing waits for SetNumPlate. The key has no car name in it, so one text serves
  // the whole garage.
  field.SetText("GO 42");
  EXPECT_EQ(Get<Text3D>("Car0/Plate").text, "GO 42");
  EXPECT_FALSE(Prefs::HasKey("NumberPlate"));
  Shop().SetNumPlate();
  EXPECT_EQ(Prefs::GetString("NumberPlate"), "GO 42");
  field.SetText("");
  Shop().SetNumPlate();
  EXPECT_EQ(Prefs::GetString("NumberPlate"), "GO 42") << "an empty plate keeps the stored one";
}

// ---- tabs ----

// Counts the tab events a scene binds to it.
class TabProbe : public Component {
  // Makes the class a component that scene data can name; with Heard registered below as an
  // operation, the event bindings in kTabs and Tab can call it by its name with a text argument.
  TARVELO_COMPONENT(TabProbe)
 public:
  // Texts in the order they arrived, so a case can check the order of events as well as their
  // number.
  std::vector<std::string> heard;
  void Heard(const std::string& what) { heard.push_back(what); }
};
TARVELO_REGISTER(TabProbe) { TARVELO_OPERATIONS(Heard); }

// TAB_A and TAB_B are replaced by whole objects, so they stand without quotes. A panel belongs to
// the tab at the same place in the strip: the first tab shows PanelA, the second PanelB. The
// group's own events report "enter" and "exit"; those of a tab carry its name.
constexpr const char* kTabs = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "TabProbe"}], "children": [
  {"name": "Strip", "components": [{"type": "UiRect", "fields": {"size": [600, 100]}},
    {"type": "TabGroup", "fields": {"clrTabIdle": "#101010", "clrTabHover": "#808080", "clrTabActive": "#00ff00",
      "objectsToSwap": ["Canvas/PanelA", "Canvas/PanelB"],
      "tabEnter": [{"target": "Canvas", "component": "TabProbe", "operation": "Heard", "argument": "enter"}],
      "tabExit": [{"target": "Canvas", "component": "TabProbe", "operation": "Heard", "argument": "exit"}]}}],
   "children": [TAB_A, TAB_B]},
  {"name": "PanelA", "active": false}, {"name": "PanelB", "active": false}]})";

// NAME is replaced first and X afterwards, in the text that results, so a tab name must not
// contain a capital X.
std::string Tab(const std::string& name, float x) {
  return Replaced(Replaced(R"({"name": "NAME", "components": [
      {"type": "UiRect", "fields": {"offset": [X, 0], "size": [120, 60]}}, {"type": "Image"},
      {"type": "TabButton", "fields": {
        "onTabSelected": [{"target": "Canvas", "component": "TabProbe", "operation": "Heard", "argument": "NAME on"}],
        "onTabDeselected": [{"target": "Canvas", "component": "TabProbe", "operation": "Heard", "argument": "NAME off"}]}}]})",
                           "NAME", name),
                  "X", std::to_string(x));
}

TEST_F(GarageTest, TabsSwapPanelsAndAPressOnTheSelectedOneReselectsIt) {
  Open({Replaced(Replaced(kTabs, "TAB_A", Tab("A", -100)), "TAB_B", Tab("B", 100))});
  Frames(1);
  auto& probe = Get<TabProbe>("Canvas");
  // Presses and releases at the centre of the box the layout gives the object, so the tab is
  // reached by hit testing as a player's pointer would reach it.
  auto press = [](const std::string& path) {
    UiNode node;
    ASSERT_TRUE(UiLayout::Find(Object(path), node));
    UiEvents::PointerDown(-1, node.box.Center());
    UiEvents::PointerUp(-1, node.box.Center());
  };
  auto colour = [](const char* tab) { return Get<Image>(std::string("Canvas/Strip/") + tab).color; };
  auto& group = Get<TabGroup>("Canvas/Strip");
  ASSERT_EQ(group.tabButtons().size(), 2u);

  press("Canvas/Strip/A");
  // The group's event comes before the tab's own.
  EXPECT_EQ(probe.heard, (std::vector<std::string>{"enter", "A on"}));
  EXPECT_TRUE(Shown("Canvas/PanelA"));
  EXPECT_FALSE(Shown("Canvas/PanelB"));
  EXPECT_EQ(colour("A"), Color(0, 1, 0));
  press("Canvas/Strip/A");
  // A press on the selected tab runs the full change again: the tab is deselected first, then
  // entered and selected.
  EXPECT_EQ(probe.heard, (std::vector<std::string>{"enter", "A on", "A off", "enter", "A on"}));
  press("Canvas/Strip/B");
  EXPECT_EQ(probe.heard.back(), "B on");
  // The move from A to B adds "A off", "enter" and "B on", so the deselection is third from the
  // end.
  EXPECT_EQ(probe.heard[probe.heard.size() - 3], "A off");
  EXPECT_TRUE(Shown("Canvas/PanelB"));
  // The idle colour #101010 has 16 (hex 10) in each channel; the hover colour #808080 has 128.
  EXPECT_EQ(colour("A"), Color(16 / 255.f, 16 / 255.f, 16 / 255.f));

  // Hovering colours a tab that is not the selected one; leaving puts it back.
  UiNode a;
  ASSERT_TRUE(UiLayout::Find(Object("Canvas/Strip/A"), a));
  UiEvents::PointerHover(-1, a.box.Center());
  EXPECT_EQ(colour("A"), Color(128 / 255.f, 128 / 255.f, 128 / 255.f));
  // A point off the tab, which ends the hover.
  UiEvents::PointerHover(-1, {5, 5});
  EXPECT_EQ(colour("A"), Color(16 / 255.f, 16 / 255.f, 16 / 255.f));
  EXPECT_EQ(colour("B"), Color(0, 1, 0));

  // Leaves the strip with no tab selected, no panel shown for B and B in the idle colour. The
  // group's "exit" is the last event heard.
  group.ResetTabsBack();
  EXPECT_EQ(probe.heard.back(), "exit");
  EXPECT_EQ(group.selectedTab(), nullptr);
  EXPECT_FALSE(Shown("Canvas/PanelB"));
  EXPECT_EQ(colour("B"), Color(16 / 255.f, 16 / 255.f, 16 / 255.f));
}

}  // namespace
}  // namespace tarvelo::test
