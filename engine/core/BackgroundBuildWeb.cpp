// Background scene builds where there is one thread (the browser): the builder runs within the
// frame that first steps it; the scene is swapped in at the same point of the frame as a
// threaded build's would be.
#ifdef __EMSCRIPTEN__
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RuntimeInternal.h"

namespace tarvelo {
namespace internal {

namespace {
BackgroundBuild* currentBuild = nullptr;
}  // namespace

struct BackgroundBuild::Baton {};

BackgroundBuild::BackgroundBuild(const SceneEntry& entry)
    : scene_(std::make_unique<Scene>(entry.name, entry.buildIndex)), builder_(entry.builder),
      baton_(std::make_unique<Baton>()) {}

BackgroundBuild::~BackgroundBuild() = default;

void BackgroundBuild::Run() {
  currentBuild = this;
  ok_ = builder_ ? builder_(*scene_, errors_) : true;
  if (!errors_.empty()) ok_ = false;
  currentBuild = nullptr;
  finished_ = true;
}

bool BackgroundBuild::Step(double) {
  if (!finished_) Run();
  return finished_;
}

void BackgroundBuild::Checkpoint(float done) { done_ = std::max(done_, std::min(done, 1.0f)); }

std::unique_ptr<Scene> BackgroundBuild::Take() {
  if (!finished_) return nullptr;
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
