// Rendered frame time of a city of 2 000 objects with a HUD at 1280x720 on Mesa's software
// renderer held to two cores, as on a low-end machine: the scene renderer (culling and
// instanced batches, at the game's default render scale, stretched) plus the UI, each frame
// finished on the GPU side before the clock stops.
// Prints `figure render_2000_2cores <ms> ms` (median frame) and the culling it saw.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "app/window/GameWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Text3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

using namespace tarvelo;

namespace {

// Caps the mesh renderers BuildCity makes; number plates and HUD elements come on top of it. The
// ground and 17 roads take 18 and a full block takes 10, so the grid stops after 198 full blocks
// and two objects of the next, well short of its 256 blocks.
constexpr int kObjects = 2000;
// Warm-up frames are drawn and move the camera like the others but stay out of the timings and the
// averages.
constexpr int kWarmFrames = 20;
constexpr int kFrames = 240;

// Two cores, before any GL context exists; the rasteriser threads are the game's own choice.
bool PinToTwoCores(std::string& note) {
  // The mask is set on the calling thread and threads created later inherit it, so rasteriser
  // threads started before this call would escape the pin. On success note lists the cores, as in
  // "0,1"; on failure it holds the reason for the skip message.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    note = "cannot read the CPU set";
    return false;
  }
  cpu_set_t two;
  CPU_ZERO(&two);
  int picked = 0;
  // Picks only from the cores the process may already use: an allowed set of 2, 3 and 5 gives
  // "2,3".
  for (int cpu = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      note += (picked ? "," : "") + std::to_string(cpu);
      ++picked;
    }
  }
  if (picked < 2 || sched_setaffinity(0, sizeof two, &two) != 0) {
    // Assigning drops a core number already collected, so the message stands alone.
    note = "fewer than two cores to pin to";
    return false;
  }
  return true;
}

MeshRenderer* Add(const char* name, MeshKind mesh, const glm::vec3& at, const glm::vec3& scale, const Color& color,
                  TextureKind texture = TextureKind::None, glm::vec2 tiling = {1, 1}) {
  GameObject* o = CreateObject(name);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material.color = color;
  r->material.texture = texture;
  r->material.textureScale = tiling;
  return r;
}

// The parent must exist, since its transform is taken straight away.
GameObject* UiElement(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  GameObject* o = CreateObject(name, &parent->transform());
  auto* rect = o->AddComponent<UiRect>();
  rect->SetFixed(anchor, size, offset);
  return o;
}

// A grid city: blocks of buildings along streets, street furniture, parked cars with blob
// shadows and number plates, and a HUD.
Camera* BuildCity() {
  // A fixed seed gives the same building heights and colours on every run, which keeps the figures
  // comparable.
  Random::Seed(42);
  CreateObject("Environment")->AddComponent<Environment>();
  GameObject* sun = CreateObject("Sun");
  sun->transform().SetLocalEulerAngles({50, -35, 0});
  sun->AddComponent<Light>();
  GameObject* cam = CreateObject("Camera");
  cam->tag = "MainCamera";
  Camera* camera = cam->AddComponent<Camera>();
  camera->farClipPlane = 400;

  int made = 0;
  Add("Ground", MeshKind::Plane, {0, 0, 0}, {600, 1, 600}, {1, 1, 1, 1}, TextureKind::Grass, {100, 100});
  ++made;
  const Color palette[] = {{0.85f, 0.82f, 0.75f}, {0.62f, 0.66f, 0.70f}, {0.80f, 0.64f, 0.45f}, {0.70f, 0.78f, 0.70f}};
  constexpr float kBlock = 24;
  for (int gx = -8; gx <= 8 && made < kObjects; ++gx) {
    // Raised 0.01 above the ground plane, because two surfaces at the same height would flicker
    // through each other.
    Add("Road", MeshKind::Plane, {static_cast<float>(gx) * kBlock, 0.01f, 0}, {8, 1, 17 * kBlock}, {1, 1, 1, 1}, TextureKind::Asphalt, {1, 26});
    ++made;
  }
  for (int gx = -8; gx < 8 && made < kObjects; ++gx) {
    for (int gz = -8; gz < 8 && made < kObjects; ++gz) {
      // Roads are centred on multiples of 24 and are 8 wide. For gx = 0 the road spans -4 to 4, x0
      // is 6, and the pavement centred on 12 with width 14 spans 5 to 19, one unit short of the
      // next road at 20.
      const float x0 = static_cast<float>(gx) * kBlock + 6, z0 = static_cast<float>(gz) * kBlock + 2;
      // Per block: pavement, four buildings, a lamp post, a tree, a parked car with a wheel
      // showing and a glass sign.
      auto put = [&](const char* name, MeshKind mesh, const glm::vec3& at, const glm::vec3& scale, const Color& color,
                     TextureKind texture = TextureKind::None, glm::vec2 tiling = {1, 1}) -> MeshRenderer* {
        // At the cap nothing is created and null comes back, so a caller that uses the result has
        // to check it, as the car does.
        if (made >= kObjects) return nullptr;
        ++made;
        return Add(name, mesh, at, scale, color, texture, tiling);
      };
      put("Pavement", MeshKind::Box, {x0 + 6, 0.08f, z0 + 10}, {14, 0.16f, 22}, {1, 1, 1, 1}, TextureKind::Pavement, {3, 5});
      for (int b = 0; b < 4; ++b) {
        // Half the height as the centre's y puts the base at ground level. The loop lays the four
        // out two by two: b = 3 lands at x0 + 9, z0 + 14. A fifth palette colour needs the upper
        // bound of the colour draw raised with it.
        const float h = Random::Range(4.0f, 22.0f);
        put("Building", MeshKind::Box, {x0 + 2 + static_cast<float>(b % 2) * 7, h * 0.5f, z0 + 4 + static_cast<float>(b / 2) * 10},
            {5.5f, h, 8}, palette[Random::Range(0, 4)]);
      }
      put("Lamp", MeshKind::Cylinder, {x0 - 1, 2, z0 + 2}, {0.15f, 4, 0.15f}, {0.3f, 0.3f, 0.3f, 1});
      put("Tree", MeshKind::Sphere, {x0 - 1, 2.5f, z0 + 12}, {2, 2, 2}, {0.25f, 0.5f, 0.2f, 1});
      if (MeshRenderer* car = put("Car", MeshKind::Box, {x0 - 2.5f, 0.7f, z0 + 7}, {1.8f, 0.8f, 4}, {0.7f, 0.1f, 0.1f, 1})) {
        car->blobShadow = true;
        car->material.SetFloat("Glossiness", 0.6f);
        GameObject* plate = CreateObject("Plate", &car->transform());
        // The position is in the car's scaled space: -0.51 times the length of 4 is -2.04, just
        // outside the body's end at -2, so the plate isn't buried in it.
        plate->transform().SetLocalPosition({0, 0, -0.51f});
        // Cancels the car's scale of 1.8, 0.8 and 4, so the text keeps its proportions.
        plate->transform().SetLocalScale({1 / 1.8f, 1 / 0.8f, 0.25f});
        // The count already includes this car: the first one reads "TRV 26", the next "TRV 36".
        // The numbers repeat after 100 cars.
        plate->AddComponent<Text3D>()->text = "TRV " + std::to_string(made % 1000);
      }
      put("Wheel", MeshKind::Wheel, {x0 - 3.4f, 0.35f, z0 + 5.7f}, {0.3f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.1f, 1});
      put("Sign", MeshKind::Box, {x0 - 1, 1.2f, z0 + 18}, {0.1f, 2.4f, 1}, {1, 1, 1, 0.7f});
    }
  }

  GameObject* canvas = CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* top = UiElement(canvas, "TopBar", {0.5f, 1}, {1280, 80}, {0, -40});
  top->AddComponent<Image>()->color = {0.05f, 0.08f, 0.12f, 0.7f};
  const char* labels[] = {"<color=#ffd166>$</color> 12 345", "Level 7", "Mission: deliver the parcel", "03:21"};
  for (int i = 0; i < 4; ++i) {
    // Label centres fall at 0.125, 0.375, 0.625 and 0.875 of the bar, the middles of four equal
    // columns.
    GameObject* t = UiElement(top, "Label", {0.125f + 0.25f * static_cast<float>(i), 0.5f}, {300, 60}, {0, 0});
    auto* text = t->AddComponent<Text>();
    text->text = labels[i];
    text->fontSize = 30;
    text->color = {1, 1, 1, 1};
  }
  for (int i = 0; i < 4; ++i) {
    // Two pedals go to each lower corner, counted inwards from the edge: x offsets 90 and 220 on
    // the left, -90 and -220 on the right. At 110 wide, neighbours stay 20 apart.
    GameObject* b = UiElement(canvas, "Pedal", {i < 2 ? 0.0f : 1.0f, 0}, {110, 110},
                              {i < 2 ? 90 + 130 * i : -90 - 130 * (i - 2), 90});
    b->AddComponent<Image>()->color = {0, 0, 0, 0.4f};
    b->AddComponent<Button>();
    GameObject* label = UiElement(b, "Label", {0.5f, 0.5f}, {110, 110}, {0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = i == 0 ? "<" : i == 1 ? ">" : i == 2 ? "BRAKE" : "GAS";
    text->fontSize = 28;
    text->bold = true;
    text->color = {1, 1, 1, 1};
  }
  GameObject* fuel = UiElement(canvas, "Fuel", {0.5f, 0}, {300, 30}, {0, 40});
  auto* fill = fuel->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0.6f;
  fill->color = {0.9f, 0.75f, 0.3f, 1};
  GameObject* timer = UiElement(canvas, "Timer", {1, 1}, {90, 90}, {-70, -140});
  auto* radial = timer->AddComponent<Image>();
  radial->type = Image::Type::Filled;
  radial->fillMethod = Image::FillMethod::Radial360;
  radial->fillAmount = 0.7f;
  return camera;
}

}  // namespace

int main() {
  Log::SetQuiet(true);
  std::string cores;
  const bool pinned = PinToTwoCores(cores);
  if (!pinned) {
    std::printf("render bench skipped: %s\n", cores.c_str());
    // A skip exits with 0 and prints no figure line, so a machine without two cores doesn't count
    // as a failure.
    return 0;
  }
  // No screen is needed: the offscreen driver renders the same pictures as a window.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  Runtime::Reset();
  Camera* camera = BuildCity();
  Runtime::Frame(1.0 / 60);

  GameWindow window;
  std::string error;
  if (!window.Open(WindowMode{false, 1280, 720}, error)) {
    // The driver variable was given a value above if it had none, so it can be printed without a
    // null check.
    std::printf("render bench skipped: no window on driver %s (%s)\n", std::getenv("SDL_VIDEODRIVER"), error.c_str());
    return 0;
  }
  // Needs the GL context of the opened window; without a current one the string may be null, hence
  // the "?" below.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::printf("renderer %s on cores %s, %dx%d, %d objects\n", renderer ? renderer : "?", cores.c_str(),
              window.Width(), window.Height(), static_cast<int>(MeshRenderer::Active().size()));
  // The game's default render scale, as a player who never changed it gets.
  window.Render();
  std::printf("render scale %.2f: the scene drawn at %dx%d\n", static_cast<double>(window.RenderScale()),
              window.SceneWidth(), window.SceneHeight());

  std::vector<double> ms;
  size_t drawn = 0, batches = 0;
  for (int frame = 0; frame < kWarmFrames + kFrames; ++frame) {
    // Down a street at driving height, turning slowly, so what is culled keeps changing.
    const float t = static_cast<float>(frame) / static_cast<float>(kWarmFrames + kFrames);
    // Stays at x = 2, within the middle road, and runs from z = -120 to about 79 over all 260
    // frames.
    camera->transform().SetLocalPosition({2, 2.2f, -120 + 200 * t});
    // One full sine over the run: the yaw peaks near 25 degrees at frame 65 and near -25 at frame
    // 195.
    camera->transform().SetLocalEulerAngles({5, 25 * std::sin(t * 6.283f), 0});
    Runtime::Frame(1.0 / 60);
    window.PumpEvents();
    // The clock starts after the logic and the events, so the figure covers drawing only; Present
    // stays outside it as well.
    const auto start = std::chrono::steady_clock::now();
    window.Render();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    window.Present();
    if (frame >= kWarmFrames) {
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      // Summed only for timed frames, so dividing by the number of timings below gives true
      // averages per frame.
      drawn += window.Scene().LastStats().drawn;
      batches += window.Scene().LastStats().batches;
    }
  }
  window.Close();
  std::sort(ms.begin(), ms.end());
  // Reads by position, so it relies on the sort above and on at least one timed frame. With 240
  // timings the median is entry 120, the upper of the two middle ones, and the 90th percentile is
  // entry 216.
  const double median = ms[ms.size() / 2];
  std::printf("frames %zu: median %.2f ms, 90th %.2f ms; drawn %.0f of %d objects in %.1f batches a frame\n",
              ms.size(), median, ms[ms.size() * 9 / 10], static_cast<double>(drawn) / static_cast<double>(ms.size()),
              kObjects, static_cast<double>(batches) / static_cast<double>(ms.size()));
  // Other work on the pinned cores shows directly in the figure; say how busy the machine was.
  if (FILE* load = std::fopen("/proc/loadavg", "r")) {
    double one = 0;
    // The first field is the load average over one minute for the whole machine, so it is set
    // against all online cores, not the two pinned ones. Where the file can't be read, the line is
    // left out.
    if (std::fscanf(load, "%lf", &one) == 1) std::printf("machine load %.1f over %ld cores\n", one, sysconf(_SC_NPROCESSORS_ONLN));
    std::fclose(load);
  }
  std::printf("figure render_2000_2cores %.2f ms\n", median);
  return 0;
}
