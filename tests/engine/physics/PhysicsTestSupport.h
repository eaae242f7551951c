#pragma once
// Small builders for physics scenes and a component that writes the contacts it receives
// into a shared log, with a mark at the end of every step.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace tarvelo::test {

inline std::vector<std::string>& ContactLog() {
  static std::vector<std::string> log;
  return log;
}

inline std::string NameOf(Collider& c) { return c.gameObject().name; }

// Logs "label:enter:Other", "label:stay:Other", "label:exit:Other", "label:hit:Other".
class ContactRecorder : public Component {
  TARVELO_COMPONENT(ContactRecorder)
 public:
  std::string label = "R";
  std::function<void(Collider&)> onEnter, onStay;
  std::vector<Collision> hits;

  void OnTriggerEnter(Collider& other) override {
    Note("enter", NameOf(other));
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override {
    Note("stay", NameOf(other));
    if (onStay) onStay(other);
  }
  void OnTriggerExit(Collider& other) override { Note("exit", NameOf(other)); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit", c.gameObject ? c.gameObject->name : "?");
    hits.push_back(c);
  }

 private:
  void Note(const char* what, const std::string& other) {
    ContactLog().push_back(label + ":" + what + ":" + other);
  }
};

inline ContactRecorder* Record(GameObject* o, const std::string& label) {
  auto r = std::make_unique<ContactRecorder>();
  r->label = label;
  return static_cast<ContactRecorder*>(o->AddComponent(std::move(r)));
}

// Marks "step" in the log after every step's poses, before its contacts are dispatched.
inline void MarkSteps() {
  PhysicsWorld::Get().AddStepListener([](float) { ContactLog().push_back("step"); });
}

inline GameObject* MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                           bool trigger = false) {
  GameObject* o = CreateObject(name);
  o->transform().SetPosition(position);
  auto* box = o->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return o;
}

// A static ground whose top is at y = 0.
inline GameObject* MakeGround(int layer = 0) {
  GameObject* g = MakeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
  g->layer = layer;
  return g;
}

inline Rigidbody* AddBody(GameObject* o, float mass = 1, bool gravity = true) {
  auto* rb = o->AddComponent<Rigidbody>();
  rb->mass = mass;
  rb->useGravity = gravity;
  return rb;
}

// Runs whole frames of exactly one fixed step each.
inline void Steps(int n) {
  for (int i = 0; i < n; ++i) Runtime::Frame(Time::FixedDeltaTime());
}

inline int Count(const std::vector<std::string>& log, const std::string& entry) {
  int n = 0;
  for (const auto& e : log) n += e == entry ? 1 : 0;
  return n;
}

}  // namespace tarvelo::test
