// Play-script commands of the physics layer: teleport, teleport-tag, expect-position, drive-to.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/constants.hpp>

#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace tarvelo {
namespace {


bool ParsePoint(const std::vector<std::string>& words, size_t first, glm::vec3& out) {
  return words.size() == first + 3 && PlayScript::ParseFloat(words[first], out.x) &&
         PlayScript::ParseFloat(words[first + 1], out.y) && PlayScript::ParseFloat(words[first + 2], out.z);
}

// The object whose body moves: the one at the path, or the body's object above it when the
// path names a part of a body.
GameObject* BodyObject(GameObject& o) {
  if (Rigidbody* rb = o.GetComponentInParent<Rigidbody>()) return &rb->gameObject();
  return &o;
}

// The player's car: the first active object tagged "Player" with a body (the walking figure
// carries the tag too but has no Rigidbody), else the first tagged "Player" at all.
GameObject* PlayerCar() {
  const std::vector<GameObject*> tagged = FindObjectsWithTag("Player");
  for (GameObject* o : tagged) {
    if (o->GetComponent<Rigidbody>()) return o;
  }
  return tagged.empty() ? nullptr : tagged.front();
}

constexpr const char* kTeleportUsage = "teleport [PATH] TARGET_PATH | teleport [PATH] X Y Z";

// teleport PATH TARGET_PATH | teleport PATH X Y Z | teleport TARGET_PATH | teleport X Y Z
CommandResult Teleport(const ScriptLine& line) {
  const auto& w = line.words;
  const size_t n = w.size() - 1;
  glm::vec3 point(0);
  bool toPoint = false;
  std::string moverPath, targetPath;
  if (n == 3 && ParsePoint(w, 1, point)) {
    toPoint = true;
  } else if (n == 4) {
    if (!ParsePoint(w, 2, point)) return CommandResult::Bad("teleport: X Y Z must be numbers");
    toPoint = true;
    moverPath = w[1];
  } else if (n == 1) {
    targetPath = w[1];
  } else if (n == 2) {
    moverPath = w[1];
    targetPath = w[2];
  } else {
    return CommandResult::Bad(std::string("usage: ") + kTeleportUsage);
  }

  GameObject* mover = nullptr;
  if (moverPath.empty()) {
    mover = PlayerCar();
    if (!mover) return CommandResult::Bad("teleport: no object tagged \"Player\" to move");
  } else {
    mover = PlayScript::FindPath(moverPath);
    if (!mover) return CommandResult::Bad("no object \"" + moverPath + "\"");
    mover = BodyObject(*mover);
  }
  if (toPoint) {
    Physics::Teleport(*mover, point);
  } else {
    GameObject* target = PlayScript::FindPath(targetPath);
    if (!target) return CommandResult::Bad("no object \"" + targetPath + "\"");
    Physics::Teleport(*mover, target->transform());
  }
  return CommandResult::Done();
}

// teleport-tag TAG: the player's car to the first active object tagged TAG (a lit point or cone
// the game drew at random), keeping the car's heading.
CommandResult TeleportTag(const ScriptLine& line) {
  if (line.words.size() != 2) return CommandResult::Bad("usage: teleport-tag TAG");
  GameObject* car = PlayerCar();
  if (!car) return CommandResult::Bad("teleport-tag: no object tagged \"Player\" to move");
  GameObject* target = nullptr;
  for (GameObject* o : FindObjectsWithTag(line.words[1])) {
    if (o != car) {
      target = o;
      break;
    }
  }
  if (!target) return CommandResult::Fail("teleport-tag: no active object tagged \"" + line.words[1] + "\"");
  Physics::Teleport(*car, target->transform().Position());
  return CommandResult::Done();
}

CommandResult ExpectPosition(const ScriptLine& line) {
  const auto& w = line.words;
  if (w.size() != 5 && w.size() != 6) return CommandResult::Bad("usage: expect-position PATH X Y Z [TOLERANCE]");
  glm::vec3 want(0);
  if (!ParsePoint({w.begin(), w.begin() + 5}, 2, want)) return CommandResult::Bad("expect-position: X Y Z must be numbers");
  float tolerance = 0.1f;
  if (w.size() == 6 && (!PlayScript::ParseFloat(w[5], tolerance) || tolerance < 0)) {
    return CommandResult::Bad("expect-position: the tolerance is a number of metres");
  }
  GameObject* o = PlayScript::FindPath(w[1]);
  if (!o) return CommandResult::Bad("no object \"" + w[1] + "\"");
  const glm::vec3 have = o->transform().Position();
  const float off = glm::distance(have, want);
  if (!(off <= tolerance)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f m", static_cast<double>(off));
    return CommandResult::Fail("\"" + w[1] + "\" is at " + FormatVec3(have) + ", " + buf + " from " + FormatVec3(want));
  }
  return CommandResult::Done();
}

// ---- drive-to: a scripted driver on the Horizontal and Vertical axes ----

// Where the last drive ended: the next one follows the road from there.
std::optional<glm::vec2>& LastGoal() {
  static std::optional<glm::vec2> goal;
  return goal;
}

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// A driver that works the pedals and the steering as a player with a gamepad would. It follows
// the straight line from where the last drive ended to the target (a road, when scripts give
// the corners), looking a little ahead on it; it keeps a speed from which it can still slow to
// the arrival speed in the distance left, slows for sharp turns, and backs off and tries again
// when something holds the car.
class Driver {
 public:
  static constexpr float kReach = 4;          // metres: arrived at a point
  static constexpr float kThrough = 3;        // metres beyond an object: through it
  static constexpr float kPassed = 15;        // metres: beyond the target this close counts as passed
  static constexpr float kJoin = 25;          // metres: a start this close to the last goal follows on
  static constexpr float kBraking = 4.5f;     // m/s² planned for
  static constexpr float kFullLock = 0.45f;   // radians of heading error that ask for full lock
  static constexpr float kTurnSpeed = 6;      // m/s for a turn sharper than kSharpTurn
  static constexpr float kSharpTurn = 0.6f;   // radians
  static constexpr double kStuckAfter = 1.5;  // seconds held below 1 m/s while asking to go
  static constexpr double kBackFor = 1.2;     // seconds of reversing to get free
  static constexpr double kGiveUp = 120;      // seconds of game time

  Driver(std::string path, glm::vec2 point, float arriveKmh, glm::vec2 from, std::shared_ptr<std::string> verdict)
      : path_(std::move(path)), point_(point), from_(from), arrive_(arriveKmh / 3.6f), verdict_(std::move(verdict)) {
    if (GameObject* target = Target()) {
      shownAtStart_ = target->activeInHierarchy();
      point_ = Flat(target->transform().Position());
    }
    start_ = Time::TimeSinceStart();
  }

  // One look at the car before a frame; true once the drive is over.
  bool Step() {
    GameObject* car = PlayerCar();
    GameObject* target = Target();
    if (!car || (!path_.empty() && !target)) return Give("drive-to: the car or the target has gone");
    if (target) point_ = Flat(target->transform().Position());
    // A gate the car drove through switches itself off.
    if (target && shownAtStart_ && !target->activeInHierarchy()) return Arrive();
    const glm::vec2 at = Flat(car->transform().Position());
    const glm::vec2 forward = glm::normalize(Flat(car->transform().Rotation() * glm::vec3(0, 0, 1)) + glm::vec2(1e-6f, 0));
    const glm::vec2 leg = point_ - from_;
    const float length = glm::length(leg);
    const glm::vec2 along = length > 1e-3f ? leg / length : forward;
    const float distance = glm::distance(at, point_);
    // A point is reached close by or once passed; an object (a gate, an arch) only once the car
    // is through it, so its trigger has seen the car.
    const float beyond = glm::dot(at - point_, along);
    if (target ? beyond > kThrough && distance < kPassed : distance < kReach || (beyond > 0 && distance < kPassed)) {
      return Arrive();
    }
    const double now = Time::TimeSinceStart();
    if (now - start_ > kGiveUp) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "drive-to: still %.1f m away after %.0f s", static_cast<double>(distance), kGiveUp);
      return Give(buf);
    }

    const Rigidbody* body = car->GetComponent<Rigidbody>();
    const float speed = body ? glm::dot(Flat(body->velocity()), forward) : 0.0f;
    // The point to steer at: ahead of the car's place on the line; past a point target never,
    // through an object straight on.
    const float done = std::clamp(glm::dot(at - from_, along), 0.0f, length);
    const float lookahead = std::max(6.0f, std::fabs(speed) * 0.8f);
    const float ahead = target ? done + lookahead : std::min(done + lookahead, length);
    const glm::vec2 aim = from_ + along * ahead;
    const glm::vec2 to = aim - at;
    float error = std::atan2(to.x, to.y) - std::atan2(forward.x, forward.y);
    if (error > glm::pi<float>()) error -= glm::two_pi<float>();
    if (error < -glm::pi<float>()) error += glm::two_pi<float>();
    float steer = std::clamp(error / kFullLock, -1.0f, 1.0f);

    float wanted = std::sqrt(arrive_ * arrive_ + 2 * kBraking * std::max(0.0f, distance - kReach));
    if (std::fabs(error) > kSharpTurn) wanted = std::min(wanted, kTurnSpeed);
    float pedal = 0;
    if (now < backUntil_) {
      // Reversing: the wheels the other way, after a moment off the pedal (a brake pressed
      // again at a standstill reverses).
      pedal = now < backUntil_ - kBackFor + 0.05 ? 0.0f : -1.0f;
      steer = -steer;
    } else {
      if (speed < wanted - 1) {
        pedal = std::clamp((wanted - speed) / 3, 0.3f, 1.0f);
      } else if (speed > wanted + 1.5f && speed > 2) {
        pedal = -std::clamp((speed - wanted) / 4, 0.3f, 1.0f);
      } else {
        pedal = 0.15f;
      }
      if (pedal > 0 && std::fabs(speed) < 1) {
        if (stuckSince_ < 0) stuckSince_ = now;
        if (now - stuckSince_ > kStuckAfter) {
          backUntil_ = now + kBackFor;
          stuckSince_ = -1;
        }
      } else {
        stuckSince_ = -1;
      }
    }
    Input::SetAxisOverride("Horizontal", steer);
    Input::SetAxisOverride("Vertical", pedal);
    return false;
  }

 private:
  GameObject* Target() const { return path_.empty() ? nullptr : PlayScript::FindPath(path_); }

  bool Arrive() {
    LastGoal() = point_;
    return true;
  }

  bool Give(const std::string& why) {
    Input::SetAxisOverride("Horizontal", 0);
    Input::SetAxisOverride("Vertical", 0);
    LastGoal().reset();
    *verdict_ = why;
    return true;
  }

  std::string path_;
  glm::vec2 point_;
  glm::vec2 from_;
  float arrive_;
  std::shared_ptr<std::string> verdict_;
  bool shownAtStart_ = false;
  double start_ = 0;
  double stuckSince_ = -1;
  double backUntil_ = -1;
};

// drive-to PATH [KMH] | drive-to X Z [KMH]
CommandResult DriveTo(const ScriptLine& line) {
  const auto& w = line.words;
  constexpr const char* kUsage = "usage: drive-to PATH [KMH] | drive-to X Z [KMH]";
  if (w.size() < 2 || w.size() > 4) return CommandResult::Bad(kUsage);
  glm::vec2 point(0);
  std::string path;
  size_t next = 2;
  if (w.size() >= 3 && PlayScript::ParseFloat(w[1], point.x) && PlayScript::ParseFloat(w[2], point.y)) {
    next = 3;
  } else {
    path = w[1];
    if (!PlayScript::FindPath(path)) return CommandResult::Bad("no object \"" + path + "\"");
  }
  if (w.size() > next + 1) return CommandResult::Bad(kUsage);
  float kmh = 1000;
  if (w.size() == next + 1 && (!PlayScript::ParseFloat(w[next], kmh) || kmh < 0)) {
    return CommandResult::Bad("drive-to: the arrival speed is a number of km/h");
  }
  GameObject* car = PlayerCar();
  if (!car) return CommandResult::Bad("drive-to: no object tagged \"Player\" to drive");
  // From the last goal when the car is still near it, else from where the car is.
  const glm::vec2 at = Flat(car->transform().Position());
  const std::optional<glm::vec2> last = LastGoal();
  const glm::vec2 from = last && glm::distance(*last, at) < Driver::kJoin ? *last : at;
  auto verdict = std::make_shared<std::string>();
  auto driver = std::make_shared<Driver>(path, point, kmh, from, verdict);
  return CommandResult::WaitThenCheck([driver] { return driver->Step(); }, verdict);
}

const CommandRegistrar kTeleport("teleport", Teleport);
const CommandRegistrar kTeleportTag("teleport-tag", TeleportTag);
const CommandRegistrar kExpectPosition("expect-position", ExpectPosition);
const CommandRegistrar kDriveTo("drive-to", DriveTo);

}  // namespace
}  // namespace tarvelo
