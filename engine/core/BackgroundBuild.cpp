// The threaded builder; the browser build, which has one thread, uses BackgroundBuildWeb.cpp.
#ifndef __EMSCRIPTEN__
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/RuntimeInternal.h"

// Background scene builds. The builder runs on its own thread so that it can stop in the middle
// of its work and go on where it stopped a frame later; the main thread and the builder take
// turns through one baton, so at any moment exactly one of them runs.
namespace tarvelo {
namespace internal {

namespace {

// The build whose thread this is; empty on every other thread (so checkpoints of synchronous
// builds do nothing).
thread_local BackgroundBuild* currentBuild = nullptr;

using Clock = std::chrono::steady_clock;

}  // namespace

struct BackgroundBuild::Baton {
  std::mutex mutex;
  std::condition_variable turn;
  bool builderTurn = false;
  bool noPauses = false;          // set when the build must simply finish
  Clock::time_point sliceEnd;
  std::thread thread;
};

BackgroundBuild::BackgroundBuild(const SceneEntry& entry)
    : scene_(std::make_unique<Scene>(entry.name, entry.buildIndex)), builder_(entry.builder),
      baton_(std::make_unique<Baton>()) {}

BackgroundBuild::~BackgroundBuild() {
  if (baton_->thread.joinable()) {
    {
      std::unique_lock lock(baton_->mutex);
      baton_->noPauses = true;
      baton_->builderTurn = true;
    }
    baton_->turn.notify_all();
    baton_->thread.join();
  }
}

void BackgroundBuild::Run() {
  currentBuild = this;
  {
    std::unique_lock lock(baton_->mutex);
    baton_->turn.wait(lock, [this] { return baton_->builderTurn; });
  }
  ok_ = builder_ ? builder_(*scene_, errors_) : true;
  if (!errors_.empty()) ok_ = false;
  currentBuild = nullptr;
  {
    std::unique_lock lock(baton_->mutex);
    finished_ = true;
    baton_->builderTurn = false;
  }
  baton_->turn.notify_all();
}

bool BackgroundBuild::Step(double seconds) {
  if (finished_) return true;
  {
    std::unique_lock lock(baton_->mutex);
    baton_->sliceEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    baton_->builderTurn = true;
  }
  if (!baton_->thread.joinable()) {
    baton_->thread = std::thread([this] { Run(); });
  }
  baton_->turn.notify_all();
  std::unique_lock lock(baton_->mutex);
  baton_->turn.wait(lock, [this] { return !baton_->builderTurn; });
  return finished_;
}

void BackgroundBuild::Checkpoint(float done) {
  done_ = std::max(done_, std::min(done, 1.0f));
  std::unique_lock lock(baton_->mutex);
  if (baton_->noPauses || Clock::now() < baton_->sliceEnd) return;
  baton_->builderTurn = false;
  baton_->turn.notify_all();
  baton_->turn.wait(lock, [this] { return baton_->builderTurn; });
}

std::unique_ptr<Scene> BackgroundBuild::Take() {
  if (!finished_) return nullptr;
  if (baton_->thread.joinable()) baton_->thread.join();
  if (!ok_) {
    Log::Error("scene \"", scene_->name, "\" refused:");
    for (auto& e : errors_) Log::Error("  ", e);
    Scenes().lastErrors = errors_;
    scene_.reset();
  }
  return std::move(scene_);
}

}  // namespace internal

void SceneBuild::Checkpoint(float done) {
  if (internal::BackgroundBuild* build = internal::currentBuild) build->Checkpoint(done);
}

}  // namespace tarvelo
#endif
