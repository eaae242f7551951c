// The play-script command `monkey SECONDS`: random play for SECONDS of game time, as a restless
// player would: taps and short drags on the buttons, sliders and fields on screen (and now and
// then anywhere), driving keys held for a while, the steering and pedal axes pushed about. It
// goes through the same input paths as a player, and draws from the game's random source, so
// `--seed` repeats a run. Soak runs play every scene with it.
#include <memory>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

constexpr int kFinger = 7;  // a finger of its own, so it never meets the script's mouse
const char* const kKeys[] = {"w", "a", "s", "d", "up", "down", "left", "right", "space", "escape", "return"};
const char* const kAxes[] = {"Vertical", "Horizontal"};

bool Chance(float p) { return Random::Value() < p; }

// Where on screen something takes presses: the middle of a shown element that reacts to them.
std::vector<glm::vec2> PressablePoints() {
  std::vector<glm::vec2> points;
  for (const UiNode& node : UiLayout::Collect()) {
    for (auto& c : node.object->Components()) {
      auto* target = dynamic_cast<UiPointerTarget*>(c.get());
      if (target && c->isActiveAndEnabled() && target->AcceptsPointer()) {
        points.push_back(node.box.Center());
        break;
      }
    }
  }
  return points;
}

class Monkey {
 public:
  // A quit button among the presses would end the run it plays in: quits wait until it is done.
  explicit Monkey(double seconds) : until_(Time::TimeSinceStart() + seconds) { Application::SetQuitIgnored(true); }

  // One frame of play; true once the time is up (everything let go).
  bool Step() {
    const double now = Time::TimeSinceStart();
    if (now >= until_) {
      Release();
      Application::SetQuitIgnored(false);
      return true;
    }
    StepPointer();
    StepKey(now);
    StepAxis(now);
    return false;
  }

 private:
  void StepPointer() {
    if (pressFrames_ > 0) {
      if (Chance(0.3f)) {
        at_ += glm::vec2(Random::Range(-40.0f, 40.0f), Random::Range(-40.0f, 40.0f));
        InputFeed::PointerMove(kFinger, at_);
      }
      if (--pressFrames_ == 0) InputFeed::PointerUp(kFinger, at_);
      return;
    }
    if (!Chance(0.15f)) return;
    const std::vector<glm::vec2> points = PressablePoints();
    if (!points.empty() && Chance(0.85f)) {
      at_ = points[static_cast<size_t>(Random::Range(0, static_cast<int>(points.size())))];
    } else {
      at_ = {Random::Range(0.0f, static_cast<float>(UiSettings::ScreenWidth())),
             Random::Range(0.0f, static_cast<float>(UiSettings::ScreenHeight()))};
    }
    pressFrames_ = Random::Range(1, 30);
    InputFeed::PointerDown(kFinger, at_);
  }

  void StepKey(double now) {
    if (!key_.empty()) {
      if (now < keyUntil_) return;
      InputFeed::Key(key_, false);
      key_.clear();
    }
    if (!Chance(0.05f)) return;
    key_ = kKeys[Random::Range(0, static_cast<int>(std::size(kKeys)))];
    keyUntil_ = now + Random::Range(0.1f, 2.0f);
    InputFeed::Key(key_, true);
  }

  void StepAxis(double now) {
    if (now < axisUntil_ || !Chance(0.05f)) return;
    const char* axis = kAxes[Random::Range(0, static_cast<int>(std::size(kAxes)))];
    if (Chance(0.3f)) {
      Input::ClearAxisOverride(axis);
    } else {
      Input::SetAxisOverride(axis, Random::Range(-1.0f, 1.0f));
    }
    axisUntil_ = now + Random::Range(0.2f, 3.0f);
  }

  void Release() {
    if (pressFrames_ > 0) InputFeed::PointerUp(kFinger, at_);
    pressFrames_ = 0;
    if (!key_.empty()) InputFeed::Key(key_, false);
    key_.clear();
    for (const char* axis : kAxes) Input::ClearAxisOverride(axis);
  }

  double until_;
  int pressFrames_ = 0;
  glm::vec2 at_{0};
  std::string key_;
  double keyUntil_ = 0;
  double axisUntil_ = 0;
};

CommandResult MonkeyCommand(const ScriptLine& line) {
  if (auto r = Usage(line, 1, "monkey SECONDS"); Failed(r)) return r;
  float seconds = 0;
  if (!PlayScript::ParseSeconds(line.words[1], seconds)) {
    return CommandResult::Bad("monkey needs seconds (0 to " + std::to_string(static_cast<int>(PlayScript::kMaxSeconds)) + ")");
  }
  auto monkey = std::make_shared<Monkey>(seconds);
  return CommandResult::WaitUntil([monkey] { return monkey->Step(); });
}

const CommandRegistrar kMonkey("monkey", MonkeyCommand);

}  // namespace
}  // namespace tarvelo
