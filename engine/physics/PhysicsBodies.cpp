/*
 * Keeps the set of Bullet bodies in step with the active colliders and Rigidbodies. Activation and
 * removal only queue work or mark bodies dead; Flush then rebuilds what is queued, hands solid
 * colliders to the Rigidbody above them, gives the rest bodies of their own, and finally removes
 * the dead. Links run both ways between a body and its colliders, so they are cut before a
 * replacement is linked. ApplySettings copies later field changes into a live body, and Teleport
 * flushes first so that it moves up-to-date bodies.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/WorldState.h"

// Building the Bullet bodies of colliders and rigidbodies, settling pending ones, removing the dead.
namespace tarvelo {

int PhysicsBody::LayerNow() const {
  // An attached trigger's root is its owner's object, so its layer has to come from the collider
  // itself.
  if (kind == Kind::AttachedTrigger) {
    if (const Collider* c = ColliderAt(0)) return c->gameObject().layer;
  }
  return root ? root->layer : layer;
}

Collider* PhysicsBody::ColliderAt(int child) const {
  if (colliders.empty()) return nullptr;
  if (child >= 0 && static_cast<size_t>(child) < colliders.size() && colliders[static_cast<size_t>(child)]) {
    return colliders[static_cast<size_t>(child)];
  }
  // A slot is empty once its collider was deactivated, so the first one still present answers for
  // the body.
  for (Collider* c : colliders) {
    if (c) return c;
  }
  return nullptr;
}

void WorldState::Unlink(PhysicsBody& b) {
  for (Collider* c : b.colliders) {
    // The link is cleared only if it still points here; a collider may already belong to a newer
    // body.
    if (c && c->link->body == &b) *c->link = {};
  }
  if (b.rb && b.rb->link->body == &b) b.rb->link->body = nullptr;
  b.colliders.clear();
  b.rb = nullptr;
}

// Only marks and unlinks. The Bullet object stays in the world until Flush takes it out, so its
// velocities can still be read after this.
void WorldState::Kill(PhysicsBody& b) {
  if (b.dead) return;
  b.dead = true;
  Unlink(b);
  dirty = true;
}

void WorldState::AddToWorld(PhysicsBody& b) {
  world->addRigidBody(b.object.get(), Group(b.layer), Mask(b.layer));
  b.inWorld = true;
  // These bodies are moved from outside, so Bullet must not put them to sleep.
  if (b.kind == PhysicsBody::Kind::Kinematic || b.kind == PhysicsBody::Kind::AttachedTrigger ||
      b.kind == PhysicsBody::Kind::Character) {
    b.object->setActivationState(DISABLE_DEACTIVATION);
  }
}

// Bullet takes group and mask when a body is added, so a changed layer needs removal and a new
// add. `b.layer` must be set before the call.
void WorldState::Readd(PhysicsBody& b) {
  if (!b.inWorld) return;
  world->removeRigidBody(b.object.get());
  AddToWorld(b);
}

Rigidbody* WorldState::OwnerOf(const Collider& c) {
  for (Transform* t = &c.gameObject().transform(); t; t = t->Parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
      if (rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

PhysicsBody& WorldState::NewBody(PhysicsBody::Kind kind, GameObject& root) {
  auto body = std::make_unique<PhysicsBody>();
  body->id = nextId++;
  body->kind = kind;
  body->root = &root;
  body->layer = root.layer;
  body->flushStamp = flushCount;
  bodies.push_back(std::move(body));
  return *bodies.back();
}

void WorldState::MakeObject(PhysicsBody& b, btCollisionShape* shape, float mass, const btTransform& pose) {
  btVector3 inertia(0, 0, 0);
  // Mass 0 leaves the inertia at zero, which is how Bullet marks a body that forces cannot move.
  if (mass > 0 && shape) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = pose;
  b.object = std::make_unique<btRigidBody>(info);
  b.object->setUserPointer(&b);
  int flags = b.object->getCollisionFlags();
  if (b.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (b.kind == PhysicsBody::Kind::Kinematic || b.kind == PhysicsBody::Kind::AttachedTrigger ||
      b.kind == PhysicsBody::Kind::Character) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  b.object->setCollisionFlags(flags);
}

void WorldState::BuildSingle(Collider& c, Rigidbody* owner) {
  using Kind = PhysicsBody::Kind;
  Kind kind = Kind::Static;
  // The character test comes first, so a character capsule stays a character even when it is a
  // trigger.
  if (c.OwnsKinematicBody()) kind = Kind::Character;
  else if (c.isTrigger) kind = owner ? Kind::AttachedTrigger : Kind::Trigger;
  Transform& t = c.gameObject().transform();
  GameObject& root = (kind == Kind::AttachedTrigger) ? owner->gameObject() : c.gameObject();
  PhysicsBody& b = NewBody(kind, root);
  b.isTrigger = c.isTrigger;
  b.rb = kind == Kind::AttachedTrigger ? owner : nullptr;
  // Stored already scaled, so Teleport can place the body with position + rotation * com.
  if (kind == Kind::Character) b.com = t.LossyScale() * c.center;
  b.colliders.push_back(&c);
  // LayerNow asks the first collider for attached triggers, so the collider must be in the list by
  // now.
  b.layer = b.LayerNow();
  b.shapes.push_back(c.MakeShape(t.LossyScale()));
  const glm::vec3 worldCenter = t.TransformPoint(c.center);
  const glm::quat rot = t.Rotation();
  if (kind == Kind::AttachedTrigger) {
    Transform& rt = owner->gameObject().transform();
    // The trigger's pose in the owner's unscaled frame: with an unrotated owner at (1,0,0) and a
    // centre at (1,2,0), attachPos is (0,2,0).
    const glm::quat inv = glm::inverse(rt.Rotation());
    b.attachPos = inv * (worldCenter - rt.Position());
    b.attachRot = inv * rot;
    b.version = 0;
  } else {
    b.version = t.Version();
  }
  MakeObject(b, b.shapes.back().shape.get(), 0, ToBt(worldCenter, rot));
  b.object->setFriction(c.friction);
  b.object->setRestitution(c.bounciness);
  c.link->body = &b;
  c.link->child = 0;
  AddToWorld(b);
}

void WorldState::BuildRigidbody(Rigidbody& rb) {
  PhysicsBody* old = rb.link->body;
  if (old && old->flushStamp == flushCount) return;  // already built in this flush
  glm::vec3 v = rb.link->pendingVelocity, w = rb.link->pendingAngular;
  // A rebuild carries the old body's motion over; a first build starts from the pending velocities
  // instead. Kill also frees the parts' links before they are set anew.
  if (old) {
    v = ToGlm(old->object->getLinearVelocity());
    w = ToGlm(old->object->getAngularVelocity());
    Kill(*old);
  }
  GameObject& go = rb.gameObject();
  Transform& rt = go.transform();
  PhysicsBody& b = NewBody(rb.isKinematic ? PhysicsBody::Kind::Kinematic : PhysicsBody::Kind::Dynamic, go);
  b.rb = &rb;
  b.com = rb.centerOfMass;
  const glm::vec3 pos = rt.Position();
  const glm::quat rot = rt.Rotation();
  const glm::quat inv = glm::inverse(rot);
  std::vector<Collider*> parts;
  for (Collider* c : go.GetComponentsInChildren<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger || c->OwnsKinematicBody()) continue;
    // Parts under a nested active Rigidbody belong to that one, since the nearest owner wins.
    if (OwnerOf(*c) != &rb) continue;
    // The part may still have a static body of its own from before this Rigidbody became active.
    if (c->link->body) Kill(*c->link->body);
    parts.push_back(c);
  }
  btCollisionShape* shape = nullptr;
  // One shape can serve directly only if its origin and axes are the body's own; an offset centre,
  // a child object or a shifted centre of mass needs a compound.
  const bool single = parts.size() == 1 && &parts[0]->gameObject() == &go && parts[0]->center == glm::vec3(0) &&
                      b.com == glm::vec3(0);
  if (single) {
    b.shapes.push_back(parts[0]->MakeShape(rt.LossyScale()));
    shape = b.shapes.back().shape.get();
  } else if (!parts.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (Collider* c : parts) {
      Transform& ct = c->gameObject().transform();
      b.shapes.push_back(c->MakeShape(ct.LossyScale()));
      // Child positions count from the centre of mass: with no rotation, a collider centre 1 above
      // the object and a com of (0,0.5,0) put the child at (0,0.5,0).
      const glm::vec3 local = inv * (ct.TransformPoint(c->center) - pos) - b.com;
      b.compound->addChildShape(ToBt(local, inv * ct.Rotation()), b.shapes.back().shape.get());
    }
    shape = b.compound.get();
  } else {
    b.shapes.push_back({std::make_unique<btEmptyShape>(), nullptr});
    shape = b.shapes.back().shape.get();
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i]->link->body = &b;
    // Matches the order in which the compound got its children, so a child index from Bullet finds
    // its collider through ColliderAt.
    parts[i]->link->child = static_cast<int>(i);
    b.colliders.push_back(parts[i]);
  }
  const float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  // Bullet's body origin is the centre of mass, while prevPos and currPos below hold the object's
  // own position.
  MakeObject(b, shape, mass, ToBt(pos + rot * b.com, rot));
  // Without solid parts the body still moves but pushes nothing. ApplySettings reads this flag to
  // choose the same mass-sized inertia.
  if (parts.empty()) {
    b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.object->setMassProps(mass, btVector3(1, 1, 1) * mass);
  } else {
    b.object->setFriction(parts[0]->friction);
    b.object->setRestitution(parts[0]->bounciness);
  }
  b.prevPos = b.currPos = pos;
  b.prevRot = b.currRot = rot;
  b.version = rt.Version();
  rb.link->body = &b;
  AddToWorld(b);
  ApplySettings(b, true);
  if (!rb.isKinematic) {
    b.object->setLinearVelocity(ToBt(v));
    b.object->setAngularVelocity(ToBt(w));
  }
  rb.link->pendingVelocity = rb.link->pendingAngular = glm::vec3(0);
}

// Pushes changed Rigidbody fields into Bullet.
void WorldState::ApplySettings(PhysicsBody& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& o = *b.object;
  // A change of kind needs a new body, so it is queued and the other fields wait for the forced
  // pass after the rebuild.
  if (rb.isKinematic != (b.kind == PhysicsBody::Kind::Kinematic)) {
    dirtyBodies.emplace_back(&rb);
    dirty = true;
    return;
  }
  if (b.kind != PhysicsBody::Kind::Dynamic) return;
  if (force || rb.mass != b.mass) {
    b.mass = rb.mass;
    // The floor keeps a dynamic body from getting mass 0, which Bullet would treat as static.
    const float m = std::max(rb.mass, 1e-4f);
    btVector3 inertia(1, 1, 1);
    if (!(o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
      o.getCollisionShape()->calculateLocalInertia(m, inertia);
    } else {
      inertia *= m;
    }
    o.setMassProps(m, inertia);
    o.updateInertiaTensor();
  }
  if (force || rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    if (rb.useGravity) {
      o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      o.setGravity(ToBt(gravity));
    } else {
      // The flag matters as well as the zero: without it, Bullet sets world gravity again whenever
      // the body is added, as Readd does.
      o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      o.setGravity(btVector3(0, 0, 0));
    }
  }
  if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    // For example, drag 1 gives d = 1 - e^-1, about 0.632, so a step of 0.02 s keeps about 98% of
    // the speed. Negative drag counts as 0.
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    // Bullet damps by (1 - d)^dt; this matches a drag of v' = -drag * v.
    o.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
  }
  if (force || rb.constraints != b.constraints) {
    b.constraints = rb.constraints;
    using C = RigidbodyConstraints;
    const auto k = rb.constraints;
    const btVector3 lin(HasFlag(k, C::FreezePositionX) ? 0 : 1, HasFlag(k, C::FreezePositionY) ? 0 : 1,
                        HasFlag(k, C::FreezePositionZ) ? 0 : 1);
    const btVector3 ang(HasFlag(k, C::FreezeRotationX) ? 0 : 1, HasFlag(k, C::FreezeRotationY) ? 0 : 1,
                        HasFlag(k, C::FreezeRotationZ) ? 0 : 1);
    o.setLinearFactor(lin);
    o.setAngularFactor(ang);
    // The factors only limit later impulses, so speed already present along a newly frozen axis is
    // removed here.
    o.setLinearVelocity(o.getLinearVelocity() * lin);
    o.setAngularVelocity(o.getAngularVelocity() * ang);
    o.activate(true);
  }
}

void WorldState::Flush() {
  // Bodies must not change while Bullet steps or contacts are being dispatched. `dirty` stays set
  // then, so a later call does the work.
  if (inStep || dispatching || !dirty || !world) return;
  ++flushCount;
  // Settle the whole set first: colliders may hand work to their bodies.
  while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
    // The list is moved out so that the loop walks a fixed set, and cleared because a moved-from
    // vector has no promised content.
    auto colliders = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (auto& h : colliders) {
      Collider* c = h.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      Rigidbody* owner = OwnerOf(*c);
      // Solid colliders never get a body here when they have an owner; the owner is rebuilt whole,
      // with all its parts.
      if (!c->isTrigger && !c->OwnsKinematicBody() && owner) {
        dirtyBodies.emplace_back(owner);
        continue;
      }
      if (c->link->body) {
        // A collider queued twice is built once: the stamp shows that its body dates from this
        // flush.
        if (c->link->body->flushStamp == flushCount) continue;
        Kill(*c->link->body);
      }
      BuildSingle(*c, owner);
    }
    auto rbs = std::move(dirtyBodies);
    dirtyBodies.clear();
    for (auto& h : rbs) {
      Rigidbody* rb = h.Get();
      if (rb && rb->isActiveAndEnabled()) BuildRigidbody(*rb);
    }
  }
  // Remove the dead, keeping the order of the living.
  for (auto& b : bodies) {
    // Bullet keeps raw pointers, so a body must leave its world before the erase below frees it.
    if (b->dead && b->inWorld) {
      world->removeRigidBody(b->object.get());
      b->inWorld = false;
    }
  }
  std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->dead; });
  dirty = false;
}

// ---- colliders and bodies coming and going ----

void PhysicsWorld::ColliderActivated(Collider& c) {
  s_->dirtyColliders.emplace_back(&c);
  s_->dirty = true;
}

void PhysicsWorld::ColliderDeactivated(Collider& c) {
  WorldState& s = *s_;
  if (PhysicsBody* b = c.link->body) {
    if (b->rb && b->kind != PhysicsBody::Kind::AttachedTrigger) {
      // The slot is emptied, not erased, so the other colliders' child indices hold until the
      // queued rebuild.
      for (Collider*& slot : b->colliders) {
        if (slot == &c) slot = nullptr;
      }
      s.dirtyBodies.emplace_back(b->rb);
      s.dirty = true;
    } else {
      s.Kill(*b);
    }
    *c.link = {};
  }
  s.DropPairs(c);
}

void PhysicsWorld::RigidbodyActivated(Rigidbody& rb) {
  WorldState& s = *s_;
  s.dirtyBodies.emplace_back(&rb);
  // Colliders that were scenery so far may now be parts of this body, so all below it are sorted
  // again.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) s.dirtyColliders.emplace_back(c);
  s.dirty = true;
}

void PhysicsWorld::RigidbodyDeactivated(Rigidbody& rb) {
  WorldState& s = *s_;
  if (rb.link->body) {
    // Saved so that a body built after reactivation starts with this velocity.
    rb.link->pendingVelocity = ToGlm(rb.link->body->object->getLinearVelocity());
    s.Kill(*rb.link->body);
  }
  // What stays active of its colliders becomes scenery (or loose triggers).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    if (c->link->body && c->link->body->dead) *c->link = {};
    // Catches the attached triggers, which have bodies of their own but name this Rigidbody as
    // owner.
    if (c->link->body && c->link->body->rb == &rb) s.Kill(*c->link->body);
    s.dirtyColliders.emplace_back(c);
  }
  s.dirty = true;
}

void PhysicsWorld::Teleport(GameObject& object, const glm::vec3& position, const glm::quat& rotation) {
  WorldState& s = *s_;
  // Builds pending bodies first; otherwise one still queued would be missed by the loop below.
  s.Flush();
  object.transform().SetPositionAndRotation(position, rotation);
  for (auto& bp : s.bodies) {
    PhysicsBody& b = *bp;
    if (b.dead || b.root != &object) continue;
    if (b.kind == PhysicsBody::Kind::AttachedTrigger) continue;
    // Static and trigger bodies store no `com`, so their centre comes from the transform just set;
    // the others use `com`.
    const glm::vec3 center = b.kind == PhysicsBody::Kind::Static || b.kind == PhysicsBody::Kind::Trigger
                                 ? object.transform().TransformPoint(b.ColliderAt(0) ? b.ColliderAt(0)->center : glm::vec3(0))
                                 : position + rotation * b.com;
    b.object->setWorldTransform(ToBt(center, rotation));
    b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
    b.object->setLinearVelocity(btVector3(0, 0, 0));
    b.object->setAngularVelocity(btVector3(0, 0, 0));
    b.object->clearForces();
    b.object->activate(true);
    b.prevPos = b.currPos = position;
    b.prevRot = b.currRot = rotation;
    b.version = object.transform().Version();
    // Refreshes Bullet's broadphase box, so queries before the next step find the body at its new
    // place.
    s.world->updateSingleAabb(b.object.get());
  }
  // A body built later must not start with velocity from before the teleport.
  if (auto* rb = object.GetComponent<Rigidbody>()) rb->link->pendingVelocity = rb->link->pendingAngular = glm::vec3(0);
}

}  // namespace tarvelo
