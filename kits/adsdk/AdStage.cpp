/*
 * Builds the ad screens from ordinary UI objects: named slots, one full-screen ad and one
 * advertiser page, all under a single canvas in the persistent scene. What is open is kept in one
 * shared StageState; showing or opening something destroys its predecessor, builds a new object
 * and records the handle. AdStageView, on the same canvas, then works every frame on close keys,
 * the close button, the countdown and slot sizes. Button handlers fetch the state again when
 * pressed, so they act on the callbacks stored at that moment.
 */
#include "kits/adsdk/AdStage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSettings.h"
#include "kits/adsdk/AdStageView.h"

namespace tarvelo {
namespace {

// The entry outlives its object: hiding only switches the object off, and the next show replaces
// it under the same key.
struct SlotState {
  Handle<GameObject> object;
  AdSlotPlacement placement;
  std::function<void()> onClick;
};

// The fullScreen and page handles decide what counts as open; spec, openedAt and earned describe
// the full-screen ad and matter only while its handle resolves.
struct StageState {
  Handle<GameObject> canvas;
  std::map<std::string, SlotState> slots;
  Handle<GameObject> fullScreen;
  FullScreenAdSpec spec;
  double openedAt = 0;  // real time
  bool earned = false;
  Handle<GameObject> page;
  std::function<void()> onPageClose;
  bool padWasDown = false;
};


StageState& Stage() { return ResettingStatic<StageState>(); }

// Keys and a gamepad close what is on top, as its close button would: Escape or Return, the
// gamepad's B or A (on the press, not while held).
bool ClosePressed() {
  StageState& s = Stage();
  const bool pad = Input::GetGamepadButton("b") || Input::GetGamepadButton("a");
  // A and B share one flag, so moving from one to the other without letting go counts as a single
  // hold, not a second press.
  const bool padPressed = pad && !s.padWasDown;
  s.padWasDown = pad;
  return Input::GetKeyDown("escape") || Input::GetKeyDown("return") || padPressed;
}

// Clicks the direct child named "Close", which runs the same handler as a tap on it. A null owner
// skips the loop and does nothing.
void PressClose(GameObject* owner) {
  GameObject* close = nullptr;
  for (size_t i = 0; owner && i < owner->transform().ChildCount(); ++i) {
    GameObject& c = owner->transform().Child(i)->gameObject();
    if (c.name == "Close") close = &c;
  }
  if (Button* b = close ? close->GetComponent<Button>() : nullptr) b->Click();  // only when shown
}

GameObject* Child(GameObject& parent, const std::string& name) {
  for (size_t i = 0; i < parent.transform().ChildCount(); ++i) {
    GameObject& c = parent.transform().Child(i)->gameObject();
    if (c.name == name) return &c;
  }
  return nullptr;
}

GameObject& Element(GameObject& parent, const std::string& name) {
  GameObject* o = parent.scene()->Create(name, &parent);
  o->AddComponent<UiRect>();
  return *o;
}

// The object must have a UiRect, since the pointer is not checked; Element adds one to everything
// it makes.
UiRect& Rect(GameObject& o) { return *o.GetComponent<UiRect>(); }

Text& Label(GameObject& parent, const std::string& name, const std::string& words, float fontSize, Color color) {
  GameObject& o = Element(parent, name);
  Text* t = o.AddComponent<Text>();
  t->text = words;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = true;
  return *t;
}

// The yellow corner mark every stand-in ad carries.
void TestAdMark(GameObject& parent, float fontSize) {
  GameObject& mark = Element(parent, "TestAd");
  // Anchored and pivoted at the top left corner, with a size that follows the font: at font size
  // 11 the mark is 46.2 by 16.5.
  Rect(mark).anchorMin = Rect(mark).anchorMax = Rect(mark).pivot = {0, 1};
  Rect(mark).size = {fontSize * 4.2f, fontSize * 1.5f};
  mark.AddComponent<Image>()->color = Color{1.0f, 0.85f, 0.1f, 1};
  mark.GetComponent<Image>()->raycastTarget = false;
  Text& t = Label(mark, "Label", "Test ad", fontSize, Color{0.1f, 0.1f, 0.1f, 1});
  Rect(t.gameObject()).SetStretch();
}

Button& PressArea(GameObject& o, std::function<void()> onPress) {
  Button* b = o.AddComponent<Button>();
  b->onClick.AddListener(std::move(onPress));
  return *b;
}

// A creative: the advertiser's picture on its colour, its name and slogan.
void Creative(GameObject& parent, const Advertiser& a, float fontSize, bool wide) {
  // The parent must already carry an Image, which becomes the coloured background; callers add it
  // before calling.
  Image* back = parent.GetComponent<Image>();
  back->color = a.color;
  GameObject& picture = Element(parent, "Picture");
  Image* img = picture.AddComponent<Image>();
  img->sprite = a.picture;
  img->preserveAspect = true;
  img->raycastTarget = false;
  Text& name = Label(parent, "Name", a.name, fontSize, Color{1, 1, 1, 1});
  Text& slogan = Label(parent, "Slogan", a.slogan, fontSize * 0.6f, Color{1, 1, 1, 0.9f});
  slogan.bold = false;
  if (wide) {  // picture on the left, words beside it
    Rect(picture).anchorMin = {0, 0};
    Rect(picture).anchorMax = {0.3f, 1};
    Rect(picture).size = {-8, -8};
    Rect(name.gameObject()).anchorMin = {0.3f, 0.45f};
    Rect(name.gameObject()).anchorMax = {1, 1};
    Rect(name.gameObject()).size = {-8, 0};
    Rect(slogan.gameObject()).anchorMin = {0.3f, 0};
    Rect(slogan.gameObject()).anchorMax = {1, 0.5f};
    Rect(slogan.gameObject()).size = {-8, 0};
  } else {  // picture above, words below
    Rect(picture).anchorMin = {0.1f, 0.3f};
    Rect(picture).anchorMax = {0.9f, 0.95f};
    Rect(picture).size = {0, 0};
    Rect(name.gameObject()).anchorMin = {0, 0.15f};
    Rect(name.gameObject()).anchorMax = {1, 0.3f};
    Rect(name.gameObject()).size = {0, 0};
    Rect(slogan.gameObject()).anchorMin = {0, 0.02f};
    Rect(slogan.gameObject()).anchorMax = {1, 0.15f};
    Rect(slogan.gameObject()).size = {0, 0};
  }
}

void DestroyNow(Handle<GameObject>& h) {
  if (GameObject* o = h.Get()) {
    // Switched off first, so the object is hidden at once, whenever Destroy itself takes effect.
    o->SetActive(false);
    Destroy(o);
  }
  // Clearing the handle makes the open and visible queries report it closed straight away.
  h = nullptr;
}

}  // namespace

// Made on first use, and again if the old canvas is gone. Living in the persistent scene, it is
// not tied to the scene being played, and adding AdStageView here is what starts the per-frame
// work.
GameObject& AdStage::Canvas() {
  StageState& s = Stage();
  if (GameObject* c = s.canvas.Get()) return *c;
  GameObject* c = Runtime::PersistentScene().Create("AdCanvas");
  tarvelo::Canvas* canvas = c->AddComponent<tarvelo::Canvas>();
  canvas->sortOrder = kSortOrder;
  c->AddComponent<AdStageView>();
  s.canvas = c;
  return *c;
}

void AdStage::ShowSlot(const std::string& slot, const AdSlotPlacement& placement, const Advertiser& advertiser,
                       std::function<void()> onClick) {
  StageState& s = Stage();
  // Creates an empty entry for a new slot name. The reference stays valid below because map
  // elements do not move when others are inserted.
  SlotState& state = s.slots[slot];
  DestroyNow(state.object);
  GameObject& o = Element(Canvas(), slot);
  UiRect& r = Rect(o);
  r.anchorMin = r.anchorMax = r.pivot = placement.anchor;
  r.offset = placement.offset;
  r.size = placement.size;
  o.AddComponent<Image>();
  // More than twice as wide as high counts as wide: 320 by 50 puts the words beside the picture at
  // font size 50 * 0.36 = 18, while 300 by 250 stacks them at 22.
  const bool wide = placement.size.x > placement.size.y * 2;
  Creative(o, advertiser, wide ? placement.size.y * 0.36f : 22, wide);
  TestAdMark(o, wide ? 11 : 14);
  state.placement = placement;
  state.onClick = std::move(onClick);
  // Captures only the name and looks the entry up on each press, so no reference to the slot's
  // state is held; an unset onClick makes the press do nothing.
  PressArea(o, [slot] {
    auto found = Stage().slots.find(slot);
    if (found != Stage().slots.end() && found->second.onClick) found->second.onClick();
  });
  state.object = &o;
}

void AdStage::HideSlot(const std::string& slot) {
  // Kept, switched off, so a script can tell it is hidden; the next show makes it anew.
  auto found = Stage().slots.find(slot);
  if (found == Stage().slots.end()) return;
  if (GameObject* o = found->second.object.Get()) o->SetActive(false);
}

// False for an unknown slot, for one whose object is gone and for one that HideSlot switched off.
bool AdStage::SlotVisible(const std::string& slot) {
  auto found = Stage().slots.find(slot);
  if (found == Stage().slots.end()) return false;
  GameObject* o = found->second.object.Get();
  return o && o->activeSelf();
}

// Replaces an ad that is still open without running that ad's onClose. The new spec is stored only
// after everything is built, and the handlers read it from the state when pressed.
void AdStage::OpenFullScreen(FullScreenAdSpec spec) {
  StageState& s = Stage();
  DestroyNow(s.fullScreen);
  GameObject& o = Element(Canvas(), "FullScreen");
  Rect(o).SetStretch();
  Image* shade = o.AddComponent<Image>();
  shade->color = Color{0.04f, 0.05f, 0.08f, 0.85f};  // takes every press: nothing behind is reached
  GameObject& creative = Element(o, "Creative");
  Rect(creative).size = {760, 480};
  Rect(creative).offset = {0, -10};
  creative.AddComponent<Image>();
  Creative(creative, spec.advertiser, 44, false);
  PressArea(creative, [] {
    if (Stage().spec.onClick) Stage().spec.onClick();
  });
  TestAdMark(creative, 18);
  Text& title = Label(o, "Title", spec.title, 22, Color{0.8f, 0.82f, 0.86f, 1});
  Rect(title.gameObject()).anchorMin = Rect(title.gameObject()).anchorMax = {0.5f, 1};
  Rect(title.gameObject()).pivot = {0.5f, 1};
  Rect(title.gameObject()).size = {600, 40};
  Rect(title.gameObject()).offset = {0, -12};
  Text& countdown = Label(o, "Countdown", "", 24, Color{1, 1, 1, 1});
  Rect(countdown.gameObject()).anchorMin = Rect(countdown.gameObject()).anchorMax = {0, 1};
  Rect(countdown.gameObject()).pivot = {0, 1};
  Rect(countdown.gameObject()).size = {420, 50};
  Rect(countdown.gameObject()).offset = {24, -16};
  countdown.alignment = TextAnchor::MiddleLeft;
  GameObject& close = Element(o, "Close");
  Rect(close).anchorMin = Rect(close).anchorMax = Rect(close).pivot = {1, 1};
  Rect(close).size = {64, 64};
  Rect(close).offset = {-16, -16};
  close.AddComponent<Image>()->color = Color{0.92f, 0.92f, 0.94f, 1};
  Text& x = Label(close, "Label", "X", 30, Color{0.1f, 0.1f, 0.12f, 1});
  Rect(x.gameObject()).SetStretch();
  PressArea(close, [] {
    // Taken out first, because DropFullScreen clears the spec. It runs last so that it may open
    // another full-screen ad without this close tearing the new one down.
    auto onClose = std::move(Stage().spec.onClose);
    DropFullScreen();
    if (onClose) onClose();
  });
  // Has to read spec before it is moved away on the next line. With a delay of 0 or less the
  // button shows at once; otherwise AdStageView switches it on later.
  close.SetActive(spec.closeDelay <= 0);
  s.spec = std::move(spec);
  s.openedAt = Time::RealTimeSinceStart();
  s.earned = false;
  s.fullScreen = &o;
  InputFeed::FocusLost();
}

bool AdStage::FullScreenOpen() { return Stage().fullScreen.Get() != nullptr; }

// Only sets a flag and closes nothing: CountdownLeft then returns 0 and the countdown text changes
// on the next frame.
void AdStage::RewardEarned() { Stage().earned = true; }

// Closes the ad without calling onClose; resetting the spec also releases its callbacks.
void AdStage::DropFullScreen() {
  StageState& s = Stage();
  DestroyNow(s.fullScreen);
  s.spec = {};
  s.earned = false;
}

// Zero with no ad open, without a video or once the reward is earned. A 15 second video opened at
// 100.0 has 11.8 left at 103.2, which the countdown rounds up to 12.
float AdStage::CountdownLeft() {
  const StageState& s = Stage();
  if (!s.fullScreen.Get() || s.spec.videoLength <= 0 || s.earned) return 0;
  const double left = s.spec.videoLength - (Time::RealTimeSinceStart() - s.openedAt);
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

// Leaves the full-screen ad's state alone, so an ad under the page stays open and its real-time
// countdown runs on.
void AdStage::OpenAdvertiserPage(const Advertiser& advertiser, std::function<void()> onClose) {
  StageState& s = Stage();
  DestroyNow(s.page);
  GameObject& o = Element(Canvas(), "AdvertiserPage");
  Rect(o).SetStretch();
  o.AddComponent<Image>()->color = Color{0.95f, 0.95f, 0.97f, 1};
  GameObject& body = Element(o, "Body");
  Rect(body).size = {720, 420};
  body.AddComponent<Image>();
  Creative(body, advertiser, 40, false);
  TestAdMark(body, 18);
  GameObject& close = Element(o, "Close");
  Rect(close).anchorMin = Rect(close).anchorMax = Rect(close).pivot = {1, 1};
  Rect(close).size = {220, 64};
  Rect(close).offset = {-16, -16};
  close.AddComponent<Image>()->color = Color{0.16f, 0.36f, 0.62f, 1};
  Text& back = Label(close, "Label", "BACK TO GAME", 22, Color{1, 1, 1, 1});
  Rect(back.gameObject()).SetStretch();
  PressArea(close, [] {
    // Same order as the full-screen close: the callback is moved out and the page destroyed before
    // it runs, so it may open a new page.
    auto done = std::move(Stage().onPageClose);
    DestroyNow(Stage().page);
    if (done) done();
  });
  s.onPageClose = std::move(onClose);
  s.page = &o;
  InputFeed::FocusLost();
}

bool AdStage::AdvertiserPageOpen() { return Stage().page.Get() != nullptr; }

void AdStageView::OnFrame() {
  StageState& s = Stage();
  // Polled even when nothing is open, so a gamepad button already held when an ad appears is not
  // taken for a new press. The page goes before the ad, so one press closes one layer.
  if (ClosePressed()) PressClose(s.page.Get() ? s.page.Get() : s.fullScreen.Get());
  // Resolved only after the close press, which may have dropped the ad or, through its callback,
  // opened another.
  if (GameObject* full = s.fullScreen.Get()) {
    const double shown = Time::RealTimeSinceStart() - s.openedAt;
    if (GameObject* close = Child(*full, "Close"); close && !close->activeSelf()) {
      // A video can be closed from the start; an interstitial once its delay is over.
      if (s.spec.videoLength > 0 || shown >= s.spec.closeDelay) close->SetActive(true);
    }
    if (GameObject* countdown = Child(*full, "Countdown")) {
      // Stays empty for an ad without a video, which blanks the countdown label.
      std::string words;
      if (s.spec.videoLength > 0) {
        words = s.earned ? "Reward earned: close the video"
                         : "Reward in " + std::to_string(static_cast<int>(std::ceil(AdStage::CountdownLeft()))) + " s";
      }
      countdown->GetComponent<Text>()->text = words;
    }
  }
  // Slots keep their standard size in screen pixels however small the window's canvas scale.
  const float scale = gameObject().GetComponent<tarvelo::Canvas>()->ScaleFor(
      static_cast<float>(UiSettings::ScreenWidth()), static_cast<float>(UiSettings::ScreenHeight()));
  // At a canvas scale of 0.5 grow is 2, so a 320 by 50 slot becomes 640 by 100 canvas units and
  // still covers 320 by 50 pixels. Scales of 1 or more are left alone, and 0 is kept out of the
  // division.
  const float grow = scale > 0 && scale < 1 ? 1 / scale : 1;
  for (auto& [name, slot] : s.slots) {
    if (GameObject* o = slot.object.Get()) {
      // Computed from the stored placement rather than the current size, so the factor does not
      // build up from frame to frame.
      Rect(*o).size = slot.placement.keepScreenSize ? slot.placement.size * grow : slot.placement.size;
    }
  }
}

TARVELO_REGISTER(AdStageView) {}

}  // namespace tarvelo
