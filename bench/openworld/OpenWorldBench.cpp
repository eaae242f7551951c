// The open world as a player meets it, on the real "Main Scene":
//   openworld_frame_ratio   a headless frame with 30 traffic cars (game logic, traffic, the kit's
//                           cars and the physics world) against raw Bullet stepping the same
//                           world in the same run;
//   openworld_startup       `tarvelo --scene "Main Scene"` from launch to the end of its first
//                           drivable frame (window on the offscreen driver);
//   openworld_peak_rss      the peak memory of that run;
//   openworld_render_2cores a whole frame (logic and drawing, finished on the GPU side) at
//                           1280x720 on Mesa's software renderer held to two cores.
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

bool PinToTwoCores(std::string& cores) {
  setenv("LP_NUM_THREADS", "2", 1);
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

void RenderOnTwoCores(const std::string& data) {
  std::string cores;
  if (!PinToTwoCores(cores)) {
    std::printf("open-world render skipped: fewer than two cores to pin to\n");
    return;
  }
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Time::SetFixedDeltaTime(kStep);
  Time::SetFixedFrameTime(1.0f / 60);
  if (!StartCity(data, 30)) {
    std::printf("open-world render skipped: the city did not load\n");
    return;
  }
  DriveAhead();
  GameWindow window;
  std::string error;
  if (!window.Open(WindowMode{false, 1280, 720}, error)) {
    std::printf("open-world render skipped: no window (%s)\n", error.c_str());
    return;
  }
  std::vector<double> whole, drawing;
  for (int frame = 0; frame < 20 + 240; ++frame) {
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
  const auto& stats = window.Scene().LastStats();
  std::printf("open world on cores %s: whole frame %.2f ms median, drawing %.2f ms; last frame drew %zu in %zu batches\n",
              cores.c_str(), Median(whole), Median(drawing), static_cast<size_t>(stats.drawn),
              static_cast<size_t>(stats.batches));
  std::printf("open world drawn at the game's render scale %.2f (the scene at %dx%d of %dx%d)\n",
              static_cast<double>(window.RenderScale()), window.SceneWidth(), window.SceneHeight(), window.Width(),
              window.Height());
  std::printf("figure openworld_render_2cores %.2f ms\n", Median(whole));
  window.Close();
  Runtime::Reset();
}

}  // namespace

int main() {
  Log::SetQuiet(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string data = TempDir();
  if (data.empty()) return 1;
  FrameRatio(data);
  StartupAndMemory(data);
  RenderOnTwoCores(data);  // last: it pins this process to two cores
  fs::remove_all(data);
  return 0;
}
