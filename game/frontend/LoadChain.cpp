/*
 * Walks a list of scene names until one loads, in the background through Begin or at once through
 * LoadNow. `next_` only moves forward, so no entry is tried twice, and Poll has to run each frame
 * to notice a refusal that comes later. `problem_` is not cleared when a fallback starts, so its
 * reason can still be shown.
 */
#include "game/frontend/LoadChain.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tarvelo {

namespace {

std::string Refusal(const std::string& scene) {
  const auto& errors = SceneManager::LastErrors();
  return "Scene \"" + scene + "\" could not be loaded" + (errors.empty() ? std::string(".") : ": " + errors.front());
}

}  // namespace

std::string LoadChain::Target() const {
  if (!tried_.empty()) return tried_;
  return targets_.empty() ? std::string() : targets_.front();
}

bool LoadChain::NextExisting(std::string& out) {
  while (next_ < targets_.size()) {
    const std::string& name = targets_[next_++];
    if (SceneManager::Exists(name)) {
      out = name;
      return true;
    }
    problem_ = "Scene \"" + name + "\" is not in the scene list.";
    Log::Warn("loading: no scene \"", name, "\" in the scene list");
  }
  return false;
}

void LoadChain::Begin() {
  if (async_) return;
  begun_ = true;
  std::string name;
  while (NextExisting(name)) {
    tried_ = name;
    async_ = SceneManager::LoadSceneAsync(name);
    if (async_ && !async_->failed) {
      // Carries over an earlier Release, so a fallback begun after it goes live without another
      // call.
      async_->allowSceneActivation = released_;
      return;
    }
    problem_ = Refusal(name);
    Log::Warn("loading: ", problem_);
    async_.reset();
  }
}

void LoadChain::LoadNow() {
  begun_ = true;
  std::string name;
  if (!NextExisting(name)) {
    now_ = false;
    return;
  }
  tried_ = name;
  now_ = SceneManager::LoadScene(name);
  // Poll compares against this frame, so it does not judge the load before its own frame has
  // ended.
  nowFrame_ = Time::FrameCount();
}

void LoadChain::Poll() {
  if (now_ && Time::FrameCount() > nowFrame_) {
    // A load at once goes live at the end of the frame it was asked for in; still being here
    // a frame later means its builder refused it.
    problem_ = Refusal(tried_);
    Log::Warn("loading: ", problem_);
    LoadNow();
    return;
  }
  if (async_ && async_->failed) {
    problem_ = Refusal(tried_);
    Log::Warn("loading: ", problem_);
    // Must come before Begin, which returns at once while a load is held.
    async_.reset();
    Begin();
  }
}

void LoadChain::Release() {
  released_ = true;
  if (async_) async_->allowSceneActivation = true;
}

}  // namespace tarvelo
