// The front end and the career at the window's full resolution, smoothed, on the real scenes,
// each a whole frame (logic and drawing, finished on the GPU side) at 1280x720 on Mesa's
// software renderer held to two cores:
//   menu_render_2cores_scale1_aa    the menu a first launch shows, its profile panel closed;
//   menu_profile_render_2cores      the same with the profile panel open over its dark cover;
//   career_render_2cores_scale1_aa  the second career level under way in the city.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "app/window/GameWindow.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Two cores; the rasteriser threads are the game's own choice for them.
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

// A fresh data folder and the scene list, as on a first launch.
bool Start(const std::string& data) {
  Runtime::Reset();
  Prefs::Close();
  fs::remove_all(data);
  fs::create_directories(data);
  Application::SetDataFolder(data);
  Random::Seed(3);
  Time::SetFixedFrameTime(1.0f / 60);
  std::vector<std::string> errors;
  return LoadSceneList(TARVELO_SOURCE_CONTENT, &errors);
}

// Median whole frame over `frames` after `warm` frames; `setUp` runs once the window is open.
double Measure(const char* what, const std::function<bool()>& setUp, int warm = 120, int frames = 240) {
  GameWindow window;
  window.SetRenderScale(1);
  window.SetAntiAliasing(AntiAliasing::Fxaa);
  std::string error;
  if (!window.Open(WindowMode{false, 1280, 720}, error)) {
    std::printf("%s skipped: no window (%s)\n", what, error.c_str());
    return -1;
  }
  for (int frame = 0; frame < warm; ++frame) {
    window.PumpEvents();
    Runtime::Frame(1.0 / 60);
    window.Render();
    window.Present();
  }
  if (!setUp()) {
    std::printf("%s skipped: the scene is not as expected\n", what);
    window.Close();
    return -1;
  }
  std::vector<double> whole;
  for (int frame = 0; frame < 20 + frames; ++frame) {
    const auto start = Clock::now();
    window.PumpEvents();
    Runtime::Frame(1.0 / 60);
    window.Render();
    glFinish();
    const auto end = Clock::now();
    window.Present();
    if (frame >= 20) whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(whole.begin(), whole.end());
  std::printf("%s at 1280x720, scale 1, FXAA: whole frame %.2f ms median, 90th %.2f (rasteriser threads %s)\n", what,
              Median(whole), whole[whole.size() * 9 / 10], std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "?");
  window.Close();
  return Median(whole);
}

bool Active(const char* name) {
  GameObject* o = FindObject(name, true);
  return o && o->activeInHierarchy();
}

void Menu(const std::string& data) {
  for (const bool profile : {false, true}) {
    if (!Start(data) || !SceneManager::LoadScene("MainMenu")) {
      std::printf("menu render skipped: the menu did not load\n");
      return;
    }
    const char* name = profile ? "menu_profile_render_2cores" : "menu_render_2cores_scale1_aa";
    const double ms = Measure(profile ? "first-launch menu, profile panel open" : "first-launch menu", [&] {
      // A first launch opens the profile panel by itself.
      if (!Active("Canvas/ProfilePanel")) return false;
      if (!profile) FindObject("Canvas/ProfilePanel", true)->SetActive(false);
      return true;
    });
    if (ms >= 0) std::printf("figure %s %.2f ms\n", name, ms);
  }
}

void Career(const std::string& data) {
  if (!Start(data)) return;
  Prefs::SetInt("LevelNumber", 2);
  if (!SceneManager::LoadScene("Career Mode")) {
    std::printf("career render skipped: the career did not load\n");
    return;
  }
  const double ms = Measure("career level 2 under way", [] {
    GameObject* go = FindObject("Canvas/InstructionPanel/Go", true);
    Button* button = go ? go->GetComponent<Button>() : nullptr;
    return button && button->Click();
  });
  if (ms >= 0) std::printf("figure career_render_2cores_scale1_aa %.2f ms\n", ms);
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
    std::printf("screens render skipped: fewer than two cores to pin to\n");
    return 0;
  }
  std::printf("on cores %s\n", cores.c_str());
  Menu(pattern);
  Career(pattern);
  Runtime::Reset();
  Prefs::Close();
  fs::remove_all(pattern);
  return 0;
}
