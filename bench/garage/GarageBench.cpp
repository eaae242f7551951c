// The garage as a player sees it while dressing a car, on the real "Garage" scene:
//   garage_render_2cores  a whole frame (logic and drawing, finished on the GPU side) at
//                         1280x720 on Mesa's software renderer held to two cores, with the
//                         paint close-up on over the showroom and the colour list open;
//   garage_render_2cores_scale1_aa  the same at the window's full resolution, smoothed.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "app/window/GameWindow.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/render/Camera.h"
#include "game/garage/ShopCtrl.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// One process prepares the run, drives the scene and times it, in a fixed order. The driver
// variables and the core pinning come before the window, the scene is loaded next, and 30 untimed
// frames bring the garage into the wanted state before 240 timed ones. Their times end as one
// median, printed as a `figure` line. A set-up step that cannot be met prints its reason and
// returns 0 without a figure; only a failed temporary folder returns 1.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool PinToTwoCores(std::string& cores) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  cpu_set_t two;
  CPU_ZERO(&two);
  int picked = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &two);
    cores += (picked ? "," : "") + std::to_string(cpu);
    ++picked;
  }
  return picked == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

}  // namespace

int main() {
  Log::SetQuiet(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string pattern = (fs::temp_directory_path() / "tarvelo-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  std::string cores;
  if (!PinToTwoCores(cores)) {
    std::printf("garage render skipped: fewer than two cores to pin to\n");
    return 0;
  }
  Application::SetDataFolder(pattern);
  Time::SetFixedFrameTime(1.0f / 60);
  std::vector<std::string> errors;
  if (!LoadSceneList(TARVELO_SOURCE_CONTENT, &errors) || !SceneManager::LoadScene("Garage")) {
    std::printf("garage render skipped: the garage did not load\n");
    return 0;
  }
  GameWindow window;
  std::string error;
  if (!window.Open(WindowMode{false, 1280, 720}, error)) {
    std::printf("garage render skipped: no window (%s)\n", error.c_str());
    return 0;
  }
  // Into the parts, the colour list open and the paint close-up on, as a player dressing a car.
  for (int frame = 0; frame < 30; ++frame) {
    window.PumpEvents();
    Runtime::Frame(1.0 / 60);
    if (frame == 10) {
      if (GameObject* parts = FindObject("Canvas/PartsView", true)) parts->SetActive(true);
      if (GameObject* cars = FindObject("Canvas/CarView", true)) cars->SetActive(false);
      if (ShopCtrl* shop = FindObjectOfType<ShopCtrl>()) {
        shop->ShowBodyColors();
        shop->CameraChangetoColor(true);
      }
      if (GameObject* list = FindObject("Canvas/PartsView/PaintList", true)) list->SetActive(true);
    }
    window.Render();
    window.Present();
  }
  auto measure = [&] {
    std::vector<double> whole;
    for (int frame = 0; frame < 240; ++frame) {
      const auto start = Clock::now();
      window.PumpEvents();
      Runtime::Frame(1.0 / 60);
      window.Render();
      glFinish();
      const auto end = Clock::now();
      window.Present();
      whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return Median(whole);
  };
  // At the game's default scale, then at the window's full resolution with the edges smoothed.
  const double scaled = measure();
  const float defaultScale = window.RenderScale();
  window.SetRenderScale(1);
  window.SetAntiAliasing(AntiAliasing::Fxaa);
  const double full = measure();
  const auto& stats = window.Scene().LastStats();
  const size_t cameras = Camera::DrawOrder().size();
  std::printf("garage on cores %s: whole frame %.2f ms median at scale %.2f, %.2f at scale 1 with FXAA; %zu camera(s) "
              "drawn, the last drew %zu in %zu batches\n",
              cores.c_str(), scaled, static_cast<double>(defaultScale), full, cameras, static_cast<size_t>(stats.drawn),
              static_cast<size_t>(stats.batches));
  std::printf("figure garage_render_2cores %.2f ms\n", scaled);
  std::printf("figure garage_render_2cores_scale1_aa %.2f ms\n", full);
  window.Close();
  Runtime::Reset();
  fs::remove_all(pattern);
  return 0;
}
