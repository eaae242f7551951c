#include "app/Headless.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <iostream>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace tarvelo {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int) { stopSignal = 1; }

bool StartSceneRefused() {
  const Scene* active = SceneManager::ActiveScene();
  if ((active && active->buildIndex >= 0) || SceneManager::LastErrors().empty()) return false;
  std::cerr << "the start scene was refused:\n";
  for (const std::string& e : SceneManager::LastErrors()) std::cerr << "  " << e << "\n";
  return true;
}

}  // namespace

bool StopRequested() { return stopSignal != 0; }

void StopOnSignals() {
  // SIGTERM and SIGINT end the run as a quit does (settings flushed, leak checks run). SDL
  // leaves a handler it finds in place, so the window asks StopRequested() too.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
}

int RunHeadless(const Options& options, PlayScript* script) {
  // Headless runs are repeatable: a fixed frame time unless told otherwise.
  Time::SetFixedFrameTime(options.fixedDt > 0 ? options.fixedDt : 1.0f / 60.0f);
  long limit = options.frames;
  if (limit < 0 && !script) limit = kDefaultHeadlessFrames;
  long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    if (options.realTime) {
      std::this_thread::sleep_until(start + std::chrono::duration<double>(frames * static_cast<double>(Time::FixedFrameTime())));
    }
    if (script && script->Tick() == PlayScript::Status::Finished) return script->ExitCode();
    if (limit >= 0 && frames >= limit) break;
    Runtime::Frame(Time::FixedFrameTime());
    ++frames;
    // The start scene loads in the first frame: a run without it would test nothing.
    if (frames == 1 && StartSceneRefused()) return 2;
    if (Runtime::QuitRequested() || StopRequested()) break;
  }
  if (script && !script->Finished()) {
    std::cout << "stopped after " << frames << " frames before the script ended" << std::endl;
  }
  return 0;
}

}  // namespace tarvelo
