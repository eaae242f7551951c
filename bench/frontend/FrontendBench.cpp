// The loading screen in front of the real "Main Scene", headless:
//   loading_longest_frame  the longest frame of the loading screen while the city is built in
//                          the background (goal: a frame at 60 Hz, 16.7 ms);
//   scene_activation       from the frame the full bar releases the city to the end of the
//                          city's first frame (goal: 100 ms).
// Each is the median of five runs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/prefs/Prefs.h"
#include "game/frontend/loading.h"

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.0f / 60.0f;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double FrameMs() {
  const auto start = Clock::now();
  Runtime::Frame(kDt);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Active(const char* name) {
  const Scene* s = SceneManager::ActiveScene();
  return s && s->name == name;
}

struct Run {
  double longest = 0;
  double activation = 0;
  int buildFrames = 0;  // frames until the city stood built behind the bar
  bool ok = false;
};

Run OneRun(const std::string& data) {
  Run run;
  Runtime::Reset();
  Prefs::Close();
  fs::remove_all(data);
  fs::create_directories(data);
  Application::SetDataFolder(data);
  Time::SetFixedFrameTime(kDt);
  std::vector<std::string> errors;
  if (!LoadSceneList(TARVELO_SOURCE_CONTENT, &errors)) return run;
  Prefs::SetString("Mode", "Main Scene");
  if (!SceneManager::LoadScene("Loading")) return run;
  Runtime::Frame(kDt);
  loading* screen = FindObjectOfType<loading>();
  if (!Active("Loading") || !screen) return run;
  // The loading screen's frames until the one that releases the city.
  for (int frame = 0; frame < 2000; ++frame) {
    const bool released = screen->Pending() && screen->Pending()->allowSceneActivation;
    if (released) break;
    const double ms = FrameMs();
    if (!Active("Loading")) break;
    if (run.buildFrames == 0 && screen->Pending() && screen->Pending()->progress >= 0.9f) run.buildFrames = frame + 1;
    if (!(screen->Pending() && screen->Pending()->allowSceneActivation)) run.longest = std::max(run.longest, ms);
    else run.activation = ms;  // this frame released the city and switched to it at its end
  }
  if (!Active("Main Scene")) {
    std::printf("loading bench: the loading screen left for \"%s\", not the city\n",
                SceneManager::ActiveScene() ? SceneManager::ActiveScene()->name.c_str() : "");
    return run;
  }
  run.activation += FrameMs();
  run.ok = true;
  return run;
}

}  // namespace

int main() {
  Log::SetQuiet(true);
  Application::SetHeadless(true);
  std::string pattern = (fs::temp_directory_path() / "tarvelo-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::string data = pattern;
  std::vector<double> longest, activation;
  int buildFrames = 0;
  for (int i = 0; i < 5; ++i) {
    const Run run = OneRun(data);
    if (!run.ok) {
      std::printf("loading bench skipped: the loading screen did not open the city\n");
      break;
    }
    longest.push_back(run.longest);
    buildFrames = run.buildFrames;
    activation.push_back(run.activation);
  }
  Runtime::Reset();
  Prefs::Close();
  fs::remove_all(data);
  if (longest.empty()) return 1;
  std::printf("the city took %d frames to build behind the bar\n", buildFrames);
  std::printf("figure loading_longest_frame %.2f ms\n", Median(longest));
  std::printf("figure scene_activation %.2f ms\n", Median(activation));
  return 0;
}
