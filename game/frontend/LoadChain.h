#pragma once
// The load behind a loading screen: the first of a list of scenes that the scene list has and
// that its builder takes. A name that leads nowhere, or a scene its builder refuses, moves on to
// the next one, so a screen never waits on a full bar for ever; the reason stays readable for
// the screen to show.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace tarvelo {

class LoadChain {
 public:
  LoadChain() = default;
  explicit LoadChain(std::vector<std::string> targets) : targets_(std::move(targets)) {}

  // Begins a background load with activation held back, unless one is pending already: a
  // second request reuses the first.
  void Begin();
  // Loads the next target at once (no loading screen to fill).
  void LoadNow();
  // Once a frame: when the pending load was refused, moves on to the next target.
  void Poll();
  // Lets the pending load (and any later fallback) go live as soon as it is built.
  void Release();

  bool Begun() const { return begun_; }
  const std::shared_ptr<AsyncLoad>& Pending() const { return async_; }
  // Why the last target tried did not load; empty while nothing went wrong.
  const std::string& Problem() const { return problem_; }
  // The target tried last, or the first one before anything was tried.
  std::string Target() const;

 private:
  bool NextExisting(std::string& out);

  std::vector<std::string> targets_;
  size_t next_ = 0;
  std::string tried_;
  std::shared_ptr<AsyncLoad> async_;
  std::string problem_;
  bool begun_ = false;
  bool released_ = false;
  bool now_ = false;              // a load at once is under way
  uint64_t nowFrame_ = 0;         // the frame it was asked for in
};

}  // namespace tarvelo
