// The game window on SDL's offscreen driver (the test environment sets it): what it draws,
// how it turns SDL input into touches, pausing on focus loss, the remembered window mode,
// and the screenshot command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/Options.h"
#include "app/PlayScript.h"
#include "app/window/GameWindow.h"
#include "app/window/WindowSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
void LeakCheckOff() { __lsan_disable(); }
void LeakCheckOn() { __lsan_enable(); }
#else
void LeakCheckOff() {}
void LeakCheckOn() {}
#endif

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarvelo-window-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ASSERT_TRUE(Prefs::Open((dir_ / "prefs.db").string()));
  }
  void TearDown() override {
    Prefs::Close();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

using WindowSettingsTest = SettingsStore;

TEST_F(WindowSettingsTest, OptionsWinOverTheStoredModeWhichWinsOverTheDefault) {
  Options none;
  EXPECT_EQ(ResolveWindowMode(none), (WindowMode{false, 1280, 720}));

  RememberWindowMode({true, 1600, 900});
  EXPECT_EQ(ResolveWindowMode(none), (WindowMode{true, 1600, 900}));

  Options windowed;
  windowed.windowed = true;
  EXPECT_EQ(ResolveWindowMode(windowed), (WindowMode{false, 1600, 900}));

  Options sized;
  sized.width = 800;
  sized.height = 600;
  EXPECT_EQ(ResolveWindowMode(sized), (WindowMode{true, 800, 600}));

  // A store written by hand (or by an older build) with nonsense sizes falls back.
  Prefs::SetInt(kWindowWidthKey, 20);
  EXPECT_EQ(ResolveWindowMode(windowed), (WindowMode{false, 1280, 720}));
  Prefs::SetString(kWindowWidthKey, "wide");
  EXPECT_EQ(ResolveWindowMode(none).width, 1280);
}

TEST_F(WindowSettingsTest, PauseOnFocusLossIsOnUntilTurnedOff) {
  EXPECT_TRUE(PauseOnFocusLoss());
  SetPauseOnFocusLoss(false);
  EXPECT_FALSE(PauseOnFocusLoss());
  SetPauseOnFocusLoss(true);
  EXPECT_TRUE(PauseOnFocusLoss());
}

TEST_F(WindowSettingsTest, RenderScaleComesFromTheOptionThenTheStoreAndIsClamped) {
  Options none;
  const float fallback = DefaultRenderScale();
  EXPECT_GE(fallback, kMinRenderScale);
  EXPECT_LE(fallback, kMaxRenderScale);
  EXPECT_FLOAT_EQ(ResolveRenderScale(none), fallback);

  // What the store may hold, written by the game or by hand.
  struct Stored {
    std::function<void()> write;
    float scale;
    const char* what;
  };
  const Stored table[] = {
      {[] { Prefs::SetFloat(kRenderScaleKey, 0.7f); }, 0.7f, "a stored scale"},
      {[] { Prefs::SetFloat(kRenderScaleKey, 4); }, 1, "too large"},
      {[] { Prefs::SetFloat(kRenderScaleKey, 0.05f); }, 0.25f, "too small"},
      {[] { Prefs::SetFloat(kRenderScaleKey, -1); }, 0.25f, "negative"},
      {[] { Prefs::SetInt(kRenderScaleKey, 1); }, 1, "a whole number"},
      {[] { Prefs::SetString(kRenderScaleKey, "0.5"); }, fallback, "text is not a scale"},
      {[] { SetStoredRenderScale(9); }, 1, "stored through the setter, clamped"},
  };
  for (const Stored& s : table) {
    Prefs::DeleteKey(kRenderScaleKey);
    s.write();
    EXPECT_FLOAT_EQ(ResolveRenderScale(none), s.scale) << s.what;
  }

  Options given;
  given.renderScale = 0.6f;
  SetStoredRenderScale(0.8f);
  EXPECT_FLOAT_EQ(ResolveRenderScale(given), 0.6f) << "the option wins over the store";
  EXPECT_FLOAT_EQ(Prefs::GetFloat(kRenderScaleKey), 0.8f) << "and is not stored";
  given.renderScale = 3;
  EXPECT_FLOAT_EQ(ResolveRenderScale(given), 1);
}

TEST(ScreenshotCommand, RefusesWithoutAWindow) {
  const fs::path shot = fs::temp_directory_path() / ("tarvelo-headless-shot-" + std::to_string(::getpid()) + ".png");
  PlayScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText("screenshot " + shot.string() + "\n", error)) << error;
  EXPECT_EQ(script.Tick(), PlayScript::Status::Finished);
  EXPECT_EQ(script.ExitCode(), 2);
  EXPECT_FALSE(fs::exists(shot));
}

class OpenWindow : public SettingsStore {
 protected:
  void SetUp() override {
    SettingsStore::SetUp();
    std::string error;
    // The GL driver keeps what it sets up for the process (its configuration, the screen) until
    // exit and unloads itself first, so the leak checker would blame it on us.
    LeakCheckOff();
    const bool opened = window_.Open(WindowMode{false, 320, 180}, error);
    LeakCheckOn();
    ASSERT_TRUE(opened) << error;
  }
  void TearDown() override {
    window_.Close();
    SettingsStore::TearDown();
  }

  // The pixel at (x, y) from the bottom-left, as drawn now.
  std::array<int, 3> PixelAt(int x, int y) {
    window_.Render();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(window_.ReadPixels(rgba, w, h));
    const uint8_t* p = &rgba[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
    return {p[0], p[1], p[2]};
  }

  static Camera* SolidCamera(const Color& background) {
    GameObject* o = CreateObject("Camera");
    auto* camera = o->AddComponent<Camera>();
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = background;
    return camera;
  }

  static GameObject* Element(GameObject* parent, glm::vec2 anchor, glm::vec2 size, const Color& color) {
    GameObject* o = CreateObject("Element", &parent->transform());
    auto* rect = o->AddComponent<UiRect>();
    rect->SetFixed(anchor, size);
    rect->pivot = {0.5f, 0.5f};
    o->AddComponent<Image>()->color = color;
    return o;
  }

  GameWindow window_;
};

void ExpectColour(const std::array<int, 3>& got, int r, int g, int b, const char* where) {
  EXPECT_NEAR(got[0], r, 2) << where;
  EXPECT_NEAR(got[1], g, 2) << where;
  EXPECT_NEAR(got[2], b, 2) << where;
}

TEST_F(OpenWindow, DrawsTheSceneUnderTheUiAtTheirPlaces) {
  ASSERT_EQ(window_.Width(), 320);
  ASSERT_EQ(window_.Height(), 180);
  Camera* camera = SolidCamera({0, 0, 1, 1});
  CreateObject("Environment")->AddComponent<Environment>()->fog = false;
  // An unlit red box filling the middle of the view, 5 m ahead.
  GameObject* box = CreateObject("Box");
  box->transform().SetLocalPosition({0, 0, 5});
  auto* r = box->AddComponent<MeshRenderer>();
  r->material.color = {1, 0, 0, 1};
  r->material.SetFloat("Emission", 1);
  // A green panel in the top-left corner of a canvas laid out at half the reference size.
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->matchWidthOrHeight = 0;
  Element(canvas, {0, 1}, {200, 200}, {0, 1, 0, 1});  // centred on the corner: 100 canvas units in

  ExpectColour(PixelAt(160, 90), 255, 0, 0, "the box at the centre");
  ExpectColour(PixelAt(300, 20), 0, 0, 255, "the background beside it");
  ExpectColour(PixelAt(10, 170), 0, 255, 0, "the panel at the top left");
  ExpectColour(PixelAt(60, 170), 0, 0, 255, "beyond the panel (50 px at a quarter scale)");

  // Turned away, the camera culls the box.
  camera->transform().SetLocalEulerAngles({0, 180, 0});
  ExpectColour(PixelAt(160, 90), 0, 0, 255, "the centre once the camera looks away");
}

// A scene drawn at a lower scale is stretched over the whole window: the screenshot keeps the
// window's size, the scene's edges stay where they were (softened by the filter), and the UI
// on top keeps its hard pixel edges.
TEST_F(OpenWindow, ALowerRenderScaleStretchesTheSceneUnderAFullSizeSharpUi) {
  SolidCamera({0, 0, 1, 1});
  CreateObject("Environment")->AddComponent<Environment>()->fog = false;
  GameObject* box = CreateObject("Box");
  box->transform().SetLocalPosition({0, 0, 5});
  auto* r = box->AddComponent<MeshRenderer>();
  r->material.color = {1, 0, 0, 1};
  r->material.SetFloat("Emission", 1);
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->matchWidthOrHeight = 0;
  Element(canvas, {0, 1}, {200, 200}, {0, 1, 0, 1});  // 50 px square in the top-left corner

  struct Look {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int Red(int x, int y) const { return rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4)]; }
    int Green(int x, int y) const { return rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4 + 1)]; }
    // The first column of the middle row, from the left, that is more red than blue.
    int BoxLeftEdge() const {
      for (int x = 0; x < width; ++x) {
        if (Red(x, height / 2) > 128) return x;
      }
      return -1;
    }
    // Pixels of the middle row that are neither the box's red nor the background's blue.
    int MixedPixels() const {
      int mixed = 0;
      for (int x = 0; x < width; ++x) {
        const int red = Red(x, height / 2);
        mixed += red > 4 && red < 251;
      }
      return mixed;
    }
  };
  auto look = [&](float scale) {
    window_.SetRenderScale(scale);
    window_.Render();
    Look l;
    EXPECT_TRUE(window_.ReadPixels(l.rgba, l.width, l.height));
    return l;
  };

  // The scale alone: no smoothing of the scene's edges.
  window_.SetAntiAliasing(AntiAliasing::Off);
  const Look full = look(1);
  ASSERT_EQ(window_.SceneWidth(), 320);
  const Look half = look(0.5f);
  EXPECT_EQ(window_.RenderScale(), 0.5f);
  EXPECT_EQ(window_.SceneWidth(), 160);
  EXPECT_EQ(window_.SceneHeight(), 90);
  ASSERT_EQ(half.width, 320) << "screenshots keep the window's size";
  ASSERT_EQ(half.height, 180);
  EXPECT_EQ(Camera::ScreenWidth(), 320) << "screen points stay window pixels for the game";

  ASSERT_GT(full.BoxLeftEdge(), 20);
  EXPECT_NEAR(half.BoxLeftEdge(), full.BoxLeftEdge(), 1) << "the stretch keeps the scene in place";
  EXPECT_GT(half.Red(160, 90), 250);
  EXPECT_EQ(full.MixedPixels(), 0);
  EXPECT_EQ(half.MixedPixels(), 0) << "a whole-number enlargement repeats scene pixels exactly";
  const Look uneven = look(0.75f);
  EXPECT_EQ(window_.SceneWidth(), 240);
  EXPECT_NEAR(uneven.BoxLeftEdge(), full.BoxLeftEdge(), 1);
  EXPECT_GT(uneven.MixedPixels(), 0) << "at an uneven ratio the box's edges are filtered";
  // The panel ends in one step from full green to none, at the same column and row either way.
  auto panelRight = [](const Look& l) {
    int x = 0;
    while (x < l.width && l.Green(x, l.height - 5) > 128) ++x;
    return x;
  };
  auto panelBottom = [](const Look& l) {
    int y = l.height - 1;
    while (y >= 0 && l.Green(5, y) > 128) --y;
    return y;
  };
  const int right = panelRight(full), bottom = panelBottom(full);
  ASSERT_GT(right, 10);
  ASSERT_LT(bottom, 170);
  for (const Look* l : {&full, &half, &uneven}) {
    const char* which = l == &full ? "at full scale" : l == &half ? "at half scale" : "at three quarters";
    EXPECT_EQ(panelRight(*l), right) << which;
    EXPECT_EQ(panelBottom(*l), bottom) << which;
    EXPECT_GT(l->Green(right - 1, 175), 252) << "the panel's last column " << which;
    EXPECT_LT(l->Green(right, 175), 3) << "the first column past the panel " << which;
    EXPECT_GT(l->Green(5, bottom + 1), 252) << "the panel's lowest row " << which;
    EXPECT_LT(l->Green(5, bottom), 3) << "the first row below the panel " << which;
  }

  window_.SetRenderScale(0.01f);
  EXPECT_EQ(window_.RenderScale(), kMinRenderScale);
  window_.SetRenderScale(7);
  EXPECT_EQ(window_.RenderScale(), kMaxRenderScale);
}

// The pixels of row `y` that are neither black nor white (a white shape on black).
int GreyPixels(const std::vector<uint8_t>& rgba, int width, int height, int y) {
  int grey = 0;
  for (int x = 0; x < width; ++x) {
    const int g = rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4 + 1)];
    grey += g > 8 && g < 247;
  }
  return grey;
}

// Anti-aliasing smooths the slanted edges of the scene, by either way, and leaves the UI drawn
// over it with hard edges.
TEST_F(OpenWindow, AntiAliasingSmoothsTheSceneAndLeavesTheUiSharp) {
  SolidCamera({0, 0, 0, 1});
  CreateObject("Environment")->AddComponent<Environment>()->fog = false;
  GameObject* box = CreateObject("Box");
  box->transform().SetLocalPosition({0, 0, 5});
  box->transform().SetLocalEulerAngles({0, 0, 30});
  auto* r = box->AddComponent<MeshRenderer>();
  r->material.color = {1, 1, 1, 1};
  r->material.SetFloat("Emission", 1);
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->matchWidthOrHeight = 0;
  Element(canvas, {0, 1}, {200, 200}, {1, 1, 1, 1});  // 50 px square in the top-left corner
  struct Case {
    AntiAliasing aa;
    bool smooth;
    const char* what;
  };
  for (const Case& c : {Case{AntiAliasing::Off, false, "off"}, Case{AntiAliasing::Fxaa, true, "FXAA"},
                        Case{AntiAliasing::Msaa, true, "multisampling"}}) {
    window_.SetRenderScale(1);
    window_.SetAntiAliasing(c.aa);
    window_.Render();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window_.ReadPixels(rgba, w, h));
    EXPECT_EQ(window_.SceneWidth(), 320) << "drawn at full scale " << c.what;
    // Rows crossing the box's slanted sides.
    int grey = 0;
    for (int y = 60; y < 120; y += 7) grey += GreyPixels(rgba, w, h, y);
    if (c.smooth) {
      EXPECT_GT(grey, 8) << c.what;
    } else {
      EXPECT_EQ(grey, 0) << c.what;
    }
    int panelGrey = 0;
    for (int y = 130; y < 180; ++y) {
      for (int x = 0; x < 60; ++x) {
        const int g = rgba[static_cast<size_t>(((h - 1 - y) * w + x) * 4 + 1)];
        panelGrey += g > 8 && g < 247;
      }
    }
    EXPECT_EQ(panelGrey, 0) << "the panel's edges stay hard with " << c.what;
  }
}

// A dialog's full-screen translucent cover darkens the scene and what the UI drew before it as
// a blended panel would, and leaves what comes after it untouched; opaque and translucent
// panels keep their colours.
TEST_F(OpenWindow, AFullScreenDimmerDarkensTheSceneAndTheUiBelowIt) {
  SolidCamera({0, 0, 1, 1});
  CreateObject("Environment")->AddComponent<Environment>()->fog = false;
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->matchWidthOrHeight = 0;
  Element(canvas, {0, 1}, {200, 200}, {0, 1, 0, 1});       // opaque, top left
  Element(canvas, {1, 1}, {200, 200}, {1, 0, 0, 0.5f});    // translucent, top right
  GameObject* cover = Element(canvas, {0.5f, 0.5f}, {4000, 4000}, {0, 0, 0, 0.6f});
  Element(canvas, {0, 0}, {200, 200}, {1, 1, 0, 1});       // over the cover, bottom left
  const float keep = 0.4f;  // what the cover lets through
  for (AntiAliasing aa : {AntiAliasing::Fxaa, AntiAliasing::Off}) {
    window_.SetAntiAliasing(aa);
    ExpectColour(PixelAt(160, 90), 0, 0, static_cast<int>(255 * keep), "the scene under the cover");
    ExpectColour(PixelAt(10, 170), 0, static_cast<int>(255 * keep), 0, "the opaque panel under the cover");
    ExpectColour(PixelAt(310, 170), static_cast<int>(255 * 0.5f * keep), 0, static_cast<int>(255 * 0.5f * keep),
                 "the translucent panel under the cover");
    ExpectColour(PixelAt(10, 10), 255, 255, 0, "the panel over the cover");
  }
  cover->SetActive(false);
  ExpectColour(PixelAt(160, 90), 0, 0, 255, "the scene once the cover goes");
  ExpectColour(PixelAt(310, 170), 128, 0, 128, "the translucent panel over the scene");
}

TEST_F(OpenWindow, AMouseClickIsATouchThatPressesAButton) {
  SolidCamera({0, 0, 0, 1});
  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  // At the bottom-right of the screen, so a flipped y would miss it.
  GameObject* element = Element(canvas, {1, 0}, {400, 200}, {1, 1, 1, 1});
  int clicks = 0;
  element->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  window_.Render();

  auto send = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_.Handle());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;  // from the top
    SDL_PushEvent(&e);
    window_.PumpEvents();
  };
  send(SDL_MOUSEBUTTONDOWN, 310, 10);  // the top-right: not the button
  EXPECT_EQ(Input::TouchCount(), 1);
  send(SDL_MOUSEBUTTONUP, 310, 10);
  EXPECT_EQ(clicks, 0);
  send(SDL_MOUSEBUTTONDOWN, 310, 170);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_NEAR(Input::MousePosition().y, 10, 0.5f);  // screen pixels count from the bottom
  send(SDL_MOUSEBUTTONUP, 310, 170);
  EXPECT_EQ(clicks, 1);
}

TEST_F(OpenWindow, AGamepadPluggedInDrivesItsSticksAndTriggersIntoInput) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test Pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr);
  window_.PumpEvents();  // the controller arrives as an event and is opened
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickUpdate();
  window_.PumpEvents();
  window_.BeforeFrame();
  const GamepadState& pad = Input::Gamepad();
  ASSERT_TRUE(pad.connected);
  EXPECT_NEAR(pad.leftStick.x, -1, 1e-3);
  EXPECT_NEAR(pad.leftStick.y, 1, 1e-3) << "up on the stick is +y for the game";
  EXPECT_NEAR(pad.rightTrigger, 1, 1e-3);
  EXPECT_NEAR(pad.leftTrigger, 0, 1e-3);
  EXPECT_TRUE(Input::GetGamepadButton("a"));

  // Unplugged, it is gone from the input.
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(device);
  window_.PumpEvents();
  EXPECT_FALSE(Input::Gamepad().connected);
}

TEST_F(OpenWindow, LosingFocusPausesTheGameUnlessTurnedOff) {
  std::vector<bool> events;
  Runtime::PauseEvent().AddListener([&](bool paused) { events.push_back(paused); });
  auto focus = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_.Handle());
    e.window.event = what;
    SDL_PushEvent(&e);
    window_.PumpEvents();
  };
  Input::SetKey("w", true);
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(window_.Paused());
  EXPECT_FALSE(Input::GetKey("w")) << "keys held when the focus went are let go";
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(window_.Paused());
  EXPECT_EQ(events, (std::vector<bool>{true, false}));

  SetPauseOnFocusLoss(false);
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(window_.Paused());
  EXPECT_EQ(events.size(), 2u);

  SetPauseOnFocusLoss(true);
  window_.SetIgnoreFocus(true);  // as while a play script runs
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(window_.Paused());
}

TEST_F(OpenWindow, ScreenshotWritesAPictureOfTheWindow) {
  SolidCamera({1, 0.5f, 0, 1});
  const fs::path shot = dir_ / "shots" / "one.png";
  PlayScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText("screenshot " + shot.string() + "\n", error)) << error;
  EXPECT_EQ(script.Tick(), PlayScript::Status::Finished);
  EXPECT_EQ(script.ExitCode(), 0);
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 100u);

  ASSERT_TRUE(script.LoadText("screenshot " + (dir_ / "missing" / "x" / "\x01").string() + "/\n", error));
  script.Tick();
  EXPECT_EQ(script.ExitCode(), 2) << "an unwritable file is a bad line";
}

}  // namespace
}  // namespace tarvelo
