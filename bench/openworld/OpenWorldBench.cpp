// The open world as a player meets it, on the real "Main Scene":
//   openworld_frame_ratio   a headless frame with 30 traffic cars (game logic, traffic, the kit's
//                           cars and the physics world) against raw Bullet stepping the same
//                           world in the same run;
//   traffic_step_200cars    a headless frame of one physics step with 200 traffic cars;
//   openworld_startup       `tarvelo --scene "Main Scene"` from launch to the end of its first
//                           drivable frame (window on the offscreen driver);
//   openworld_peak_rss      the peak memory of that run;
//   openworld_render_2cores a whole frame (logic and drawing, finished on the GPU side) at
//                           1280x720 on Mesa's software renderer held to two cores, at the
//                           game's default render scale;
//   openworld_render_2cores_scale1_aa   the same at the window's full resolution with FXAA,
//                           and beside it with four samples a pixel (_msaa) and unsmoothed
//                           (_noaa); openworld_render_2cores_1080p_aa at 1920x1080;
//   hud_share_2cores        the HUD's share of the full-resolution frame (with its canvases
//                           against without);
//   openworld_batches, openworld_instances  what the render queue drew in the last frame.
#include <sched.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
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
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "game/openworld/GameController.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/VehicleController.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;  // one physics step a frame, so both sides step alike

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tarvelo-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Loads the city and lets the traffic fill up to `cars`.
TrafficSystem* StartCity(const std::string& data, int cars) {
  Runtime::Reset();
  Application::SetDataFolder(data);
  Random::Seed(3);
  std::vector<std::string> errors;
  if (!LoadSceneList(TARVELO_SOURCE_CONTENT, &errors) || !SceneManager::LoadScene("Main Scene")) return nullptr;
  Runtime::Frame(kStep);
  auto* traffic = FindObjectOfType<TrafficSystem>();
  if (!traffic) return nullptr;
  traffic->maxCars = cars;
  traffic->SetDensity(1000);
  traffic->maxSpawnsPerFrame = 8;
  for (int i = 0; i < 600 && static_cast<int>(traffic->ActiveCars().size()) < cars; ++i) Runtime::Frame(kStep);
  return traffic;
}

// Drives the player's car down the avenue so the frame has a moving car and a moving view.
void DriveAhead() {
  if (!GameController::ins || !GameController::ins->carController) return;
  VehicleController& car = *GameController::ins->carController;
  car.inputSource = VehicleInputSource::External;
  DriveInput in;
  in.throttle = 0.6f;
  car.SetInput(in);
}

double BatchMicros(int frames, const std::function<void()>& step) {
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) step();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
}

void FrameRatio(const std::string& data) {
  Time::SetFixedDeltaTime(kStep);
  Time::SetFixedFrameTime(kStep);
  TrafficSystem* traffic = StartCity(data, 30);
  if (!traffic) {
    std::printf("open-world frame skipped: the city did not load\n");
    return;
  }
  DriveAhead();
  for (int i = 0; i < 100; ++i) Runtime::Frame(kStep);
  btDiscreteDynamicsWorld& bullet = PhysicsWorld::Get().Bullet();
  std::vector<double> ours, raw;
  // Alternating batches, so a busy machine slows both sides alike; the quickest batch of each
  // stands for its cost (interruptions only ever add time).
  for (int round = 0; round < 20; ++round) {
    ours.push_back(BatchMicros(25, [] { Runtime::Frame(kStep); }));
    raw.push_back(BatchMicros(25, [&] { bullet.stepSimulation(kStep, 0, kStep); }));
  }
  const double a = *std::min_element(ours.begin(), ours.end());
  const double b = *std::min_element(raw.begin(), raw.end());
  std::printf("open world, %zu traffic cars, %d bodies: frame %.1f us (median %.1f), raw Bullet step %.1f us (median %.1f)\n",
              traffic->ActiveCars().size(), bullet.getNumCollisionObjects(), a, Median(ours), b, Median(raw));
  std::printf("figure openworld_frame_ratio %.2f x\n", a / b);
  Runtime::Reset();
}

// One headless frame of one physics step with 200 traffic cars: the cars spread over a spawn
// area that holds them all (the scene's own radius fits fewer).
void TrafficStep(const std::string& data) {
  Time::SetFixedDeltaTime(kStep);
  Time::SetFixedFrameTime(kStep);
  Runtime::Reset();
  Application::SetDataFolder(data);
  Random::Seed(3);
  std::vector<std::string> errors;
  if (!LoadSceneList(TARVELO_SOURCE_CONTENT, &errors) || !SceneManager::LoadScene("Main Scene")) return;
  Runtime::Frame(kStep);
  auto* traffic = FindObjectOfType<TrafficSystem>();
  if (!traffic) return;
  constexpr int kCars = 200;
  traffic->maxCars = kCars;
  traffic->SetDensity(1000);
  traffic->maxSpawnsPerFrame = 8;
  traffic->spawnRadius = 320;
  traffic->despawnDistance = 360;
  traffic->sightDistance = 340;
  for (int i = 0; i < 600 && static_cast<int>(traffic->ActiveCars().size()) < kCars; ++i) Runtime::Frame(kStep);
  for (int i = 0; i < 100; ++i) Runtime::Frame(kStep);
  std::vector<double> batches;
  for (int round = 0; round < 20; ++round) batches.push_back(BatchMicros(10, [] { Runtime::Frame(kStep); }));
  const double best = *std::min_element(batches.begin(), batches.end());
  std::printf("traffic: %zu cars, one step a frame: %.3f ms best batch, %.3f ms median\n", traffic->ActiveCars().size(),
              best / 1000, Median(batches) / 1000);
  std::printf("figure traffic_step_200cars %.3f ms\n", best / 1000);
  std::printf("figure traffic_cars_placed %zu cars\n", traffic->ActiveCars().size());
  Runtime::Reset();
}

// Runs the game once to its first drivable frame; false when it could not be run.
bool LaunchOnce(const std::string& data, double& seconds, long& peakKb) {
  const std::string script = data + "/first-frame.play";
  std::ofstream(script) << "frames 1\nquit\n";
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execl(TARVELO_BINARY, TARVELO_BINARY, "--scene", "Main Scene", "--script", script.c_str(), "--data-dir",
          data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return false;
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartupAndMemory(const std::string& data) {
  std::vector<double> times;
  long peak = 0;
  for (int run = 0; run < 3; ++run) {
    double seconds = 0;
    long kb = 0;
    if (!LaunchOnce(data, seconds, kb)) {
      std::printf("start-up skipped: the game did not run to its first frame\n");
      return;
    }
    times.push_back(seconds);
    peak = std::max(peak, kb);
  }
  std::printf("start-up to the first drivable frame: %.3f s median of %zu\n", Median(times), times.size());
  std::printf("figure openworld_startup %.3f s\n", Median(times));
  std::printf("figure openworld_peak_rss %.1f MB\n", static_cast<double>(peak) / 1024.0);
}

// Two cores; the rasteriser threads are the game's own choice for them (a number set in
// LP_NUM_THREADS stays).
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

struct Drawing {
  const char* name;  // the figure, or null for a line of its own
  int width, height;
  float scale;       // 0: the game's default
  AntiAliasing aa;
  bool hud = true;   // false: every canvas hidden
};

struct Frames {
  double median = 0, p90 = 0, drawing = 0;
  double cpu = 0;  // the process's processor time a frame, every thread's, in ms
  RenderStats stats;
  float scale = 0;
  int sceneW = 0, sceneH = 0;
};

double Percentile(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void ShowCanvases(bool on) {
  for (Canvas* canvas : FindObjectsOfType<Canvas>(true)) canvas->gameObject().SetActive(on);
}

// The city driving among its traffic, from the same start each time, drawn as `how` says.
bool DrawCity(const std::string& data, const Drawing& how, Frames& out) {
  if (!StartCity(data, 30)) return false;
  DriveAhead();
  GameWindow window;
  std::string error;
  if (how.scale > 0) window.SetRenderScale(how.scale);
  window.SetAntiAliasing(how.aa);
  if (!window.Open(WindowMode{false, how.width, how.height}, error)) return false;
  if (!how.hud) ShowCanvases(false);
  std::vector<double> whole, drawing;
  double cpuStart = 0;
  for (int frame = 0; frame < 20 + 240; ++frame) {
    if (frame == 20) cpuStart = CpuMs();
    const auto start = Clock::now();
    window.PumpEvents();
    Runtime::Frame(1.0 / 60);
    const auto drawn = Clock::now();
    window.Render();
    glFinish();
    const auto end = Clock::now();
    window.Present();
    if (frame < 20) continue;
    whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    drawing.push_back(std::chrono::duration<double, std::milli>(end - drawn).count());
  }
  out.cpu = (CpuMs() - cpuStart) / static_cast<double>(whole.size());
  out.median = Median(whole);
  out.p90 = Percentile(whole, 0.9);
  out.drawing = Median(drawing);
  out.stats = window.Scene().LastStats();
  out.scale = window.RenderScale();
  out.sceneW = window.SceneWidth();
  out.sceneH = window.SceneHeight();
  window.Close();
  Runtime::Reset();
  return true;
}

void RenderOnTwoCores(const std::string& data) {
  std::string cores;
  if (!PinToTwoCores(cores)) {
    std::printf("open-world render skipped: fewer than two cores to pin to\n");
    return;
  }
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Time::SetFixedDeltaTime(kStep);
  Time::SetFixedFrameTime(1.0f / 60);
  const Drawing drawings[] = {
      {"openworld_render_2cores", 1280, 720, 0, AntiAliasing::Off},
      {"openworld_render_2cores_scale1_aa", 1280, 720, 1, AntiAliasing::Fxaa},
      {nullptr, 1280, 720, 1, AntiAliasing::Fxaa, false},
      {"openworld_render_2cores_scale1_msaa", 1280, 720, 1, AntiAliasing::Msaa},
      {"openworld_render_2cores_scale1_noaa", 1280, 720, 1, AntiAliasing::Off},
      {"openworld_render_2cores_1080p_aa", 1920, 1080, 1, AntiAliasing::Fxaa},
  };
  std::vector<Frames> results;
  for (const Drawing& how : drawings) {
    Frames f;
    if (!DrawCity(data, how, f)) {
      std::printf("open-world render skipped: the city or the window did not open\n");
      return;
    }
    const char* aa = how.aa == AntiAliasing::Fxaa ? "FXAA" : how.aa == AntiAliasing::Msaa ? "4x multisampling" : "no anti-aliasing";
    std::printf("open world %dx%d, scale %.2f (scene %dx%d), %s%s on cores %s (rasteriser threads %s): whole frame "
                "%.2f ms median, 90th %.2f, drawing %.2f, processor %.2f ms a frame; %zu considered, %zu culled, %zu drawn in %zu batches\n",
                how.width, how.height, static_cast<double>(f.scale), f.sceneW, f.sceneH, aa,
                how.hud ? "" : ", no HUD", cores.c_str(), std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "?",
                f.median, f.p90, f.drawing, f.cpu, f.stats.considered, f.stats.culled, f.stats.drawn, f.stats.batches);
    if (how.name) std::printf("figure %s %.2f ms\n", how.name, f.median);
    results.push_back(f);
  }
  // The HUD's share of the full-resolution frame: the frame with its canvases against without.
  const double with = results[1].median, without = results[2].median;
  std::printf("figure hud_share_2cores %.1f %%\n", with > 0 ? 100.0 * (with - without) / with : 0.0);
  std::printf("figure openworld_batches %zu batches\n", results[1].stats.batches);
  std::printf("figure openworld_instances %zu instances\n", results[1].stats.drawn);
}

}  // namespace

int main() {
  Log::SetQuiet(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string data = TempDir();
  if (data.empty()) return 1;
  FrameRatio(data);
  TrafficStep(data);
  StartupAndMemory(data);
  RenderOnTwoCores(data);  // last: it pins this process to two cores
  fs::remove_all(data);
  return 0;
}
