#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/WorldState.h"

// The contact pairs of a step, their enter, stay and exit, and delivery to the components.
namespace tarvelo {

namespace {

// Manifold points closer than this count as touching.
constexpr float kTouching = 0.001f;

}  // namespace

bool WorldState::FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicsBody* pa = BodyOf(a);
  const PhysicsBody* pb = BodyOf(b);
  if (pa && pb) {
    if (pa->dead || pb->dead) return false;
    if (pa->isTrigger && pb->isTrigger) return false;
    if (pa->StaticLike() && pb->StaticLike()) return false;
    if (pa->isTrigger || pb->isTrigger) return true;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
  }
  return btCollisionDispatcher::needsCollision(a, b);
}

// The touching points of one collider pair of a manifold, seen from body 0 or body 1.
Collision WorldState::MakeCollision(const btPersistentManifold& m, bool forBody0, Collider& other,
                                    const Collider* c0, const Collider* c1) {
  const PhysicsBody* b0 = BodyOf(m.getBody0());
  const PhysicsBody* b1 = BodyOf(m.getBody1());
  Collision c;
  c.collider = &other;
  c.rigidbody = other.attachedRigidbody();
  c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
  const auto* self = forBody0 ? m.getBody0() : m.getBody1();
  const auto* oth = forBody0 ? m.getBody1() : m.getBody0();
  for (int j = 0; j < m.getNumContacts(); ++j) {
    const btManifoldPoint& p = m.getContactPoint(j);
    if (p.getDistance() >= kTouching) continue;
    if (b0->ColliderAt(p.m_index0) != c0 || b1->ColliderAt(p.m_index1) != c1) continue;
    ContactPoint cp;
    cp.point = ToGlm(forBody0 ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
    cp.normal = ToGlm(forBody0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB);
    cp.separation = p.getDistance();
    c.contacts.push_back(cp);
  }
  if (!c.contacts.empty()) {
    const btVector3 at = ToBt(c.contacts[0].point);
    auto velocityAt = [&](const btCollisionObject* o) {
      const btRigidBody* r = btRigidBody::upcast(o);
      const PhysicsBody* pb = BodyOf(o);
      if (!r || !pb) return btVector3(0, 0, 0);
      return pb->startLinear + pb->startAngular.cross(at - r->getCenterOfMassPosition());
    };
    c.relativeVelocity = ToGlm(velocityAt(self) - velocityAt(oth));
  }
  return c;
}

// Notes that a pair touches in this step: enter (or a collision) the first time, stay after.
void WorldState::Touch(const PairKey& key, bool trigger, const btPersistentManifold& m, const Collider* c0,
                       const Collider* c1) {
  auto it = pairIndex.find(key);
  if (it != pairIndex.end()) {
    Pair& p = pairs[it->second];
    if (p.lastStep == stepCount) return;
    p.lastStep = stepCount;
    if (trigger) events.push_back({EventKind::Stay, p.a, p.b, {}, {}});
    return;
  }
  Collider& a = *const_cast<Collider*>(key.a);
  Collider& b = *const_cast<Collider*>(key.b);
  pairIndex[key] = pairs.size();
  pairs.push_back({&a, &b, trigger, stepCount});
  if (trigger) {
    events.push_back({EventKind::Enter, &a, &b, {}, {}});
  } else {
    const bool aIsBody0 = &a == c0;
    Event e{EventKind::Collide, &a, &b, MakeCollision(m, aIsBody0, b, c0, c1), MakeCollision(m, !aIsBody0, a, c0, c1)};
    events.push_back(std::move(e));
  }
}

// Every collider pair touching in this step; a body of several colliders makes one pair per
// collider, as the points of its manifolds say.
void WorldState::CollectContacts() {
  ++stepCount;
  const int count = dispatcher->getNumManifolds();
  std::vector<std::pair<const Collider*, const Collider*>> seen;
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    PhysicsBody* a = BodyOf(m->getBody0());
    PhysicsBody* b = BodyOf(m->getBody1());
    if (!a || !b || a->dead || b->dead) continue;
    if (a->isTrigger && b->isTrigger) continue;
    const bool trigger = a->isTrigger || b->isTrigger;
    if (!trigger && !a->rb && !b->rb) continue;
    seen.clear();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= kTouching) continue;
      const Collider* ca = a->ColliderAt(pt.m_index0);
      const Collider* cb = b->ColliderAt(pt.m_index1);
      if (!ca || !cb) continue;
      if (std::find(seen.begin(), seen.end(), std::make_pair(ca, cb)) != seen.end()) continue;
      seen.emplace_back(ca, cb);
      if (trigger) {
        const Collider* trig = a->isTrigger ? ca : cb;
        const Collider* other = a->isTrigger ? cb : ca;
        Touch({trig, other}, true, *m, ca, cb);
      } else {
        Touch(ca < cb ? PairKey{ca, cb} : PairKey{cb, ca}, false, *m, ca, cb);
      }
    }
  }
  // Pairs not touched this step have ended.
  bool removed = false;
  for (Pair& p : pairs) {
    if (p.lastStep == stepCount) continue;
    if (p.trigger) events.push_back({EventKind::Exit, p.a, p.b, {}, {}});
    p.lastStep = 0;
    removed = true;
  }
  if (removed) RebuildIndex([](const Pair& p) { return p.lastStep == 0; });
}

// The collider's object, then its body's object if that is another one.
void WorldState::ForReceivers(Collider& c, const std::function<void(Component&)>& call) {
  GameObject* objects[2] = {&c.gameObject(), nullptr};
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
  for (GameObject* o : objects) {
    if (!o) continue;
    std::vector<Handle<Component>> list;
    for (auto& comp : o->Components()) list.emplace_back(comp.get());
    for (auto& h : list) {
      if (h && h->isActiveAndEnabled()) call(*h);
    }
  }
}

void WorldState::Deliver(const Event& e) {
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  if (!a || !b || e.skip) return;
  if (e.kind != EventKind::Exit && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) return;
  switch (e.kind) {
    case EventKind::Enter:
      ForReceivers(*a, [&](Component& c) { c.OnTriggerEnter(*b); });
      ForReceivers(*b, [&](Component& c) { c.OnTriggerEnter(*a); });
      break;
    case EventKind::Stay:
      ForReceivers(*a, [&](Component& c) { c.OnTriggerStay(*b); });
      ForReceivers(*b, [&](Component& c) { c.OnTriggerStay(*a); });
      break;
    case EventKind::Exit:
      ForReceivers(*a, [&](Component& c) { c.OnTriggerExit(*b); });
      ForReceivers(*b, [&](Component& c) { c.OnTriggerExit(*a); });
      break;
    case EventKind::Collide:
      ForReceivers(*a, [&](Component& c) { c.OnCollisionEnter(e.forA); });
      ForReceivers(*b, [&](Component& c) { c.OnCollisionEnter(e.forB); });
      break;
  }
}

// Delivers the queued events in order; events queued meanwhile (exits of colliders that
// hooks switch off) run in the same pass.
void WorldState::Dispatch() {
  dispatching = true;
  for (dispatchAt = 0; dispatchAt < events.size(); ++dispatchAt) {
    const Event e = events[dispatchAt];
    Deliver(e);
  }
  events.clear();
  dispatchAt = 0;
  dispatching = false;
}

// Ends every pair of a collider that leaves the simulation; trigger pairs report exit.
// Inside a dispatch, what was still queued for the collider is dropped, and a pair whose
// enter had not been delivered yet ends without a word.
void WorldState::DropPairs(Collider& c) {
  bool any = false;
  for (Pair& p : pairs) {
    if (p.a.Get() != &c && p.b.Get() != &c) continue;
    any = true;
    bool announced = true;
    if (dispatching) {
      for (size_t k = dispatchAt + 1; k < events.size(); ++k) {
        Event& e = events[k];
        if (e.skip || e.kind == EventKind::Exit || e.a.Get() != p.a.Get() || e.b.Get() != p.b.Get()) continue;
        if (e.kind == EventKind::Enter) announced = false;
        e.skip = true;
      }
    }
    if (p.trigger && announced) events.push_back({EventKind::Exit, p.a, p.b, {}, {}});
    p.lastStep = 0;
  }
  if (!any) return;
  RebuildIndex([](const Pair& p) { return p.lastStep == 0; });
  // Outside a dispatch, delivered now, while the leaving collider still exists.
  if (!dispatching) Dispatch();
}

}  // namespace tarvelo
