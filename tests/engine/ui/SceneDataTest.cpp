/*
 * Loads a whole set of controls from scene text and drives them with pointer and keyboard events,
 * to show that bindings written as data reach their targets. Input goes in through UiEvents at
 * screen positions, a control reacts and raises its event, and the bound operation changes another
 * element, whose state is then checked. The steps build on each other: the first click opens a
 * panel that has to be hidden again before the later controls can be used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

// A layout written as scene data: the controls' events are bindings to other elements.
constexpr const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 2}}], "children": [
    {"name": "Panel", "active": false, "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
      {"type": "Image", "fields": {"color": "#20202080"}}]},
    {"name": "Open", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                    "offset": [20, -20], "size": [160, 60]}},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Canvas/Panel", "component": "GameObject", "operation": "SetActive", "argument": true},
        {"target": "Canvas/Open", "component": "Button", "operation": "SetInteractable", "argument": false}]}}]},
    {"name": "Volume", "components": [
      {"type": "UiRect", "fields": {"size": [400, 40]}},
      {"type": "Slider", "fields": {"value": 0.5, "onValueChanged": [
        {"target": "Canvas/Fill", "component": "Image", "operation": "SetFillAmount"}]}}]},
    {"name": "Fill", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "size": [400, 20]}},
      {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5, "raycastTarget": false}}]},
    {"name": "Name", "components": [
      {"type": "UiRect", "fields": {"offset": [0, -100], "size": [300, 50]}},
      {"type": "InputField", "fields": {"contentType": "Alphanumeric", "characterLimit": 8, "onEndEdit": [
        {"target": "Canvas/Shown", "component": "Text", "operation": "SetText"}]}}]},
    {"name": "Shown", "components": [
      {"type": "UiRect", "fields": {"offset": [0, -200], "size": [300, 50]}},
      {"type": "Text", "fields": {"text": "<color=#ff0000>none</color>", "alignment": "MiddleLeft"}}]}
  ]}
]})";

TEST(UiSceneData, ControlsAndTheirBindingsLoadFromAScene) {
  // The scene loader below holds a reference to this, so it must exist for as long as the scene
  // can be loaded.
  ContentLibrary content(".");
  SceneManager::Register("Layout", 0, [&](Scene& scene, std::vector<std::string>& errors) {
    return LoadSceneText(content, "Layout.json", kLayout, scene, errors);
  });
  ASSERT_TRUE(SceneManager::LoadScene("Layout"));
  // Errors are read after a frame has run, as LoadScene returning true isn't taken as proof that
  // the objects loaded without any.
  Runtime::Frame(1.0 / 60);
  ASSERT_TRUE(SceneManager::LastErrors().empty()) << SceneManager::LastErrors().front();
  // The pointer positions below are worked out for this size, at which one canvas unit is one
  // pixel.
  UiSettings::SetScreenSize(1280, 720);

  // The panel starts inactive, so the search is told to include inactive objects.
  GameObject* panel = FindObject("Canvas/Panel", true);
  auto* open = FindObject("Canvas/Open")->GetComponent<Button>();
  auto* slider = FindObject("Canvas/Volume")->GetComponent<Slider>();
  auto* fill = FindObject("Canvas/Fill")->GetComponent<Image>();
  auto* field = FindObject("Canvas/Name")->GetComponent<InputField>();
  auto* shown = FindObject("Canvas/Shown")->GetComponent<Text>();
  ASSERT_TRUE(panel && open && slider && fill && field && shown);
  EXPECT_EQ(shown->ShownText(), "none");

  // The button sits 20 units in from the top-left corner.
  UiNode n;
  ASSERT_TRUE(UiLayout::Find(open->gameObject(), n));
  EXPECT_FLOAT_EQ(n.box.x, 20);
  EXPECT_FLOAT_EQ(n.box.Top(), 700);
  // The button is 160 by 60 with its top-left corner at (20, 700), which makes (100, 670) its
  // centre.
  UiEvents::PointerDown(0, {100, 670});
  UiEvents::PointerUp(0, {100, 670});
  // One click runs both onClick bindings: the panel is shown and the button disables itself.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(open->interactable);

  // The panel now covers the canvas: hide it again before using the other controls.
  panel->SetActive(false);
  // The slider is 400 wide and centred on x 640, so it starts at 440, and 300 of 400 gives 0.75.
  // Its binding has no argument of its own, unlike the button's.
  UiEvents::PointerDown(0, {440 + 300, 360});  // three quarters along the slider
  UiEvents::PointerUp(0, {440 + 300, 360});
  EXPECT_NEAR(slider->value, 0.75f, 1e-5f);
  EXPECT_NEAR(fill->fillAmount, 0.75f, 1e-5f);  // the event's own value passed on

  // The field lies 100 below the canvas centre, at y 260. The click gives it the focus that the
  // typed text needs.
  UiEvents::PointerDown(0, {640, 260});
  UiEvents::PointerUp(0, {640, 260});
  ASSERT_TRUE(field->Focused());
  UiEvents::TypeText("Ana-Maria 12");  // the dash and blank are refused, the limit cuts
  // Refused characters don't count toward the limit: "AnaMaria" is exactly 8 long, so the digits
  // no longer fit. Submitting ends the edit, which passes the text on to the Shown element.
  UiEvents::Submit();
  EXPECT_EQ(field->text, "AnaMaria");
  EXPECT_EQ(shown->ShownText(), "AnaMaria");
}

}  // namespace
}  // namespace tarvelo
