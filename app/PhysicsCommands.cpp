// Play-script commands of the physics layer: teleport, expect-position.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/PlayScript.h"
#include "engine/core/GameObject.h"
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

const CommandRegistrar kTeleport("teleport", Teleport);
const CommandRegistrar kExpectPosition("expect-position", ExpectPosition);

}  // namespace
}  // namespace tarvelo
