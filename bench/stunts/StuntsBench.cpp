// The stunt tracks as a player meets them, on the real "Stunts" scene:
//   stunts_render_2cores  a whole frame (logic and drawing, finished on the GPU side) at
//                         1280x720 on Mesa's software renderer held to two cores, on the
//                         hardest track: the car driven from its start and from each save
//                         point, so the frames see every part of it;
//   stunts_render_2cores_scale1_aa  the same at the window's full resolution, smoothed;
//   stunts_startup        `tarvelo --scene Stunts` from launch to the end of its first
//                         drivable frame (the car on the track; window on the offscreen driver).
#include <sched.h>
#include <fcntl.h>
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
#include "engine/physics/Physics.h"
#include "game/modes/StuntsMissionCtrl.h"
#include "game/state/GlobalValue.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHardestTrack = 3;  // the fourth: every kind of piece and the long jump

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tarvelo-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Runs the game once to its first drivable frame; false when it could not be run.
bool LaunchOnce(const std::string& data, double& seconds) {
  const std::string script = data + "/first-frame.play";
  // The scene goes live at the end of the first frame; the controller puts the car on the
  // track in the next, which is the first the player can drive in.
  std::ofstream(script) << "frames 2\nexpect-active Hatch true\nquit\n";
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
    execl(TARVELO_BINARY, TARVELO_BINARY, "--scene", "Stunts", "--script", script.c_str(), "--data-dir",
          data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Startup(const std::string& data) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    double seconds = 0;
    if (!LaunchOnce(data, seconds)) {
      std::printf("start-up skipped: the game did not run to its first drivable frame\n");
      return;
    }
    times.push_back(seconds);
  }
  std::printf("stunt scene start-up to the first drivable frame: %.3f s median of %zu (fastest %.3f s)\n",
              Median(times), times.size(), *std::min_element(times.begin(), times.end()));
  std::printf("figure stunts_startup %.3f s\n", Median(times));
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

// The places the car is driven from: the track's start, then each save point.
std::vector<Transform*> Places(GameObject& track) {
  std::vector<Transform*> out = {track.transform().Child(0)};
  if (Transform* saves = track.transform().Find("SavePoints")) {
    for (size_t i = 0; i < saves->ChildCount(); ++i) out.push_back(saves->Child(i));
  }
  return out;
}

void RenderOnTwoCores(const std::string& data) {
  std::string cores;
  if (!PinToTwoCores(cores)) {
    std::printf("stunt render skipped: fewer than two cores to pin to\n");
    return;
  }
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Runtime::Reset();
  Application::SetDataFolder(data);
  Random::Seed(3);
  Time::SetFixedFrameTime(1.0f / 60);
  std::vector<std::string> errors;
  GlobalValue::SetStuntLevel(kHardestTrack);
  if (!LoadSceneList(TARVELO_SOURCE_CONTENT, &errors) || !SceneManager::LoadScene("Stunts")) {
    std::printf("stunt render skipped: the scene did not load\n");
    return;
  }
  Runtime::Frame(1.0 / 60);
  Runtime::Frame(1.0 / 60);
  StuntsMissionCtrl* ctrl = StuntsMissionCtrl::ins.Get();
  if (!ctrl || !ctrl->CurrentLevel() || !ctrl->CarKit()) {
    std::printf("stunt render skipped: no track or no car\n");
    return;
  }
  GameWindow window;
  std::string error;
  if (!window.Open(WindowMode{false, 1280, 720}, error)) {
    std::printf("stunt render skipped: no window (%s)\n", error.c_str());
    return;
  }
  VehicleController& car = *ctrl->CarKit();
  car.inputSource = VehicleInputSource::External;
  // At the game's default scale, then at the window's full resolution with the edges smoothed.
  for (const bool full : {false, true}) {
    if (full) {
      window.SetRenderScale(1);
      window.SetAntiAliasing(AntiAliasing::Fxaa);
    }
    std::vector<double> whole;
    size_t drawn = 0, batches = 0;
    for (Transform* place : Places(*ctrl->CurrentLevel())) {
      Physics::Teleport(car.gameObject(), *place);
      if (auto* camera = ctrl->ChaseCamera->GetComponent<ChaseCamera>()) camera->Snap();
      DriveInput in;
      in.throttle = 0.5f;
      car.SetInput(in);
      for (int frame = 0; frame < 20 + 60; ++frame) {
        const auto start = Clock::now();
        window.PumpEvents();
        Runtime::Frame(1.0 / 60);
        window.Render();
        glFinish();
        const auto end = Clock::now();
        window.Present();
        if (frame < 20) continue;
        whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        drawn = std::max(drawn, static_cast<size_t>(window.Scene().LastStats().drawn));
        batches = std::max(batches, static_cast<size_t>(window.Scene().LastStats().batches));
      }
    }
    std::printf("stunt track %d on cores %s: whole frame %.2f ms median of %zu, at most %zu drawn in %zu batches\n",
                kHardestTrack + 1, cores.c_str(), Median(whole), whole.size(), drawn, batches);
    std::printf("drawn at render scale %.2f (the scene at %dx%d of %dx%d)%s\n", static_cast<double>(window.RenderScale()),
                window.SceneWidth(), window.SceneHeight(), window.Width(), window.Height(), full ? " with FXAA" : "");
    std::printf("figure %s %.2f ms\n", full ? "stunts_render_2cores_scale1_aa" : "stunts_render_2cores", Median(whole));
  }
  window.Close();
  Runtime::Reset();
}

}  // namespace

int main() {
  Log::SetQuiet(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string data = TempDir();
  if (data.empty()) return 1;
  Startup(data);
  RenderOnTwoCores(data);  // last: it pins this process to two cores
  fs::remove_all(data);
  return 0;
}
