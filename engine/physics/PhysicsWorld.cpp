/*
 * Keeps a Bullet world in step with the scene's colliders and rigidbodies. Components that change
 * only queue themselves; Flush later turns the queues into PhysicsBody objects, and Sync carries
 * moved transforms and changed settings into them. PhysicsStep flushes, syncs, simulates, writes
 * poses back to the transforms, then turns Bullet's manifolds into enter, stay, exit and collision
 * events and delivers them. All of it shares one WorldState, whose inStep and dispatching flags
 * hold Flush back while bodies are in use. The layer functions and the convex sweep at the end
 * work on that same state, and a sweep brings it up to date first.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueries.h"

namespace tarvelo {

// Maps Bullet's child index to a collider. A body that isn't a compound may report -1 or a mesh
// triangle number, so an index that is out of range or points to an emptied slot falls back to the
// first collider left. With one collider, both -1 and 500 give that collider. Null comes back only
// when no collider remains, and callers must check for it.
Collider* PhysicsBody::ColliderAt(int child) const {
  if (colliders.empty()) return nullptr;
  if (child >= 0 && static_cast<size_t>(child) < colliders.size() && colliders[static_cast<size_t>(child)]) {
    return colliders[static_cast<size_t>(child)];
  }
  for (Collider* c : colliders) {
    if (c) return c;
  }
  return nullptr;
}

namespace {

// Skips pairs nobody listens to and lets triggers see kinematic and sleeping bodies.
class FilteringDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // The order of the tests matters. Trigger pairs must be accepted before the static and kinematic
  // test, and without asking Bullet, because its own version refuses a pair in which neither
  // object is awake. A crate asleep inside a trigger would otherwise stop being reported. A loose
  // trigger counts as static-like and so ignores scenery, while an attached one does not.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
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
};

// The order of the two pointers is part of the key. Trigger pairs put the trigger first and solid
// pairs put the lower address first; without such a rule the same contact could be stored twice.
struct PairKey {
  const Collider* a;
  const Collider* b;
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<const void*>()(k.a) * 31 ^ std::hash<const void*>()(k.b);
  }
};

// A pair of colliders in contact, remembered from step to step. lastStep holds the step that last
// saw the contact; 0 marks a pair to be removed, which cannot clash with a real step because
// stepCount is raised before it is first used.
struct Pair {
  Handle<Collider> a, b;  // for triggers, a is the trigger
  bool trigger = false;
  uint64_t lastStep = 0;
};

enum class EventKind { Enter, Stay, Exit, Collide };

// One queued hook call for both sides of a pair. The two Collision values are filled only for
// Collide, each as its own side sees the contact; the trigger kinds leave them empty.
struct Event {
  EventKind kind;
  Handle<Collider> a, b;
  Collision forA, forB;
  bool skip = false;  // overtaken: one side left the simulation before it was delivered
};

// Manifold points closer than this count as touching.
constexpr float kTouching = 0.001f;

// Undoes the centre of mass offset that is added whenever a body is placed. With com (0,1,0), no
// rotation and a body origin of (2,1,0), the object stands at (2,0,0).
glm::vec3 ObjectPos(const PhysicsBody& b, const btTransform& t) {
  return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * b.com;
}

}  // namespace

// Holds the Bullet objects, the bodies and all bookkeeping between steps. The world keeps raw
// pointers to the four Bullet parts above it and to the bodies' objects, so those must outlive
// their use by the world; Destroy takes care of that order.
struct WorldState {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<FilteringDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  glm::vec3 gravity{0, -9.81f, 0};
  // Held by pointer so that a PhysicsBody keeps its address while the list grows or shrinks.
  // Bullet's user pointers and the components' links point straight at these objects.
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::vector<Handle<Collider>> dirtyColliders;
  std::vector<Handle<Rigidbody>> dirtyBodies;
  bool dirty = false;
  bool inStep = false;
  bool dispatching = false;
  size_t dispatchAt = 0;
  uint32_t nextId = 1;
  uint64_t generation = 1;
  uint64_t stepCount = 0;
  uint64_t flushCount = 0;
  std::vector<Pair> pairs;
  std::unordered_map<PairKey, size_t, PairHash> pairIndex;
  std::vector<Event> events;
  std::vector<std::pair<int, PhysicsWorld::StepListener>> listeners;
  int nextListener = 1;
  // One row of 32 bits per layer: bit b of row a says that layers a and b collide. The table is
  // kept symmetric, so either row answers for the pair.
  uint32_t matrix[32];
  std::string layerNames[32];

  // Each part needs the ones made before it. The generation number rises every time, so code that
  // kept something from an earlier world can tell that it has been replaced.
  void Create() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<FilteringDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(ToBt(gravity));
    ++generation;
  }
  // Links are cut first so that no component is left pointing at a freed body. Objects then leave
  // the world before they are deleted, including dead ones that still wait for a flush, and the
  // Bullet parts go in the reverse order of their creation.
  void Destroy() {
    for (auto& b : bodies) Unlink(*b);
    if (world) {
      for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->object.get());
      }
    }
    bodies.clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    pairs.clear();
    pairIndex.clear();
    events.clear();
    dirtyColliders.clear();
    dirtyBodies.clear();
    dirty = false;
  }
  void ResetLayers() {
    for (auto& m : matrix) m = 0xFFFFFFFFu;
    for (auto& n : layerNames) n.clear();
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
  }

  // A collider or Rigidbody may already belong to a newer body, so a link is cleared only if it
  // still points here. Dropping that test would cut the replacement loose. Afterwards the body has
  // no colliders and ColliderAt gives null.
  static void Unlink(PhysicsBody& b) {
    for (Collider* c : b.colliders) {
      if (c && c->link.body == &b) c->link = {};
    }
    if (b.rb && b.rb->link.body == &b) b.rb->link.body = nullptr;
    b.colliders.clear();
    b.rb = nullptr;
  }
  // Only marks the body and cuts its links; Bullet keeps the object until the next Flush. That
  // makes it usable from hooks during a dispatch, while queries, syncing and contact collection
  // skip dead bodies in the meantime. A second call does nothing.
  void Kill(PhysicsBody& b) {
    if (b.dead) return;
    b.dead = true;
    Unlink(b);
    dirty = true;
  }

  // Layers wrap at 32, so layer 3 gives 8 and layer 33 gives 2. For layer 31 the int comes out
  // negative, but the bit pattern is the one Bullet needs.
  int Group(int layer) const { return static_cast<int>(1u << (layer & 31)); }
  int Mask(int layer) const { return static_cast<int>(matrix[layer & 31]); }

  void AddToWorld(PhysicsBody& b) {
    world->addRigidBody(b.object.get(), Group(b.layer), Mask(b.layer));
    b.inWorld = true;
    // Bullet would otherwise put these bodies to sleep when they stand still, although they are
    // moved from outside and must stay ready to meet others.
    if (b.kind == PhysicsBody::Kind::Kinematic || b.kind == PhysicsBody::Kind::AttachedTrigger ||
        b.kind == PhysicsBody::Kind::Character) {
      b.object->setActivationState(DISABLE_DEACTIVATION);
    }
  }
  // Bullet takes the group and mask when a body is added, so a new layer or matrix row has no
  // effect until the body has been removed and added again.
  void Readd(PhysicsBody& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.object.get());
    AddToWorld(b);
  }

  // Searches from the collider's own object upwards, and the nearest active Rigidbody wins.
  // Disabled ones are passed over, so a collider may belong to a body further up or to none, in
  // which case it is scenery.
  static Rigidbody* OwnerOf(const Collider& c) {
    for (Transform* t = &c.gameObject().transform(); t; t = t->Parent()) {
      for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
        if (rb->isActiveAndEnabled()) return rb;
      }
    }
    return nullptr;
  }

  PhysicsBody& NewBody(PhysicsBody::Kind kind, GameObject& root) {
    auto body = std::make_unique<PhysicsBody>();
    body->id = nextId++;
    body->kind = kind;
    body->root = &root;
    body->layer = root.layer;
    // Stamps the body with the current flush, which lets a component queued several times be built
    // only once.
    body->flushStamp = flushCount;
    bodies.push_back(std::move(body));
    return *bodies.back();
  }

  // Needs kind and isTrigger set beforehand, since the collision flags come from them. The shape
  // stays owned by the PhysicsBody and has to live as long as the object. A mass of 0 makes the
  // object immovable by forces.
  void MakeObject(PhysicsBody& b, btCollisionShape* shape, float mass, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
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

  // Builds a body for a collider that is not part of a Rigidbody's compound: scenery, a trigger or
  // a character capsule. The capsule test comes first, so such a collider never becomes an
  // attached trigger, even under a Rigidbody.
  void BuildSingle(Collider& c, Rigidbody* owner) {
    using Kind = PhysicsBody::Kind;
    Kind kind = Kind::Static;
    if (c.OwnsKinematicBody()) kind = Kind::Character;
    else if (c.isTrigger) kind = owner ? Kind::AttachedTrigger : Kind::Trigger;
    Transform& t = c.gameObject().transform();
    GameObject& root = (kind == Kind::AttachedTrigger) ? owner->gameObject() : c.gameObject();
    PhysicsBody& b = NewBody(kind, root);
    b.isTrigger = c.isTrigger;
    b.rb = kind == Kind::AttachedTrigger ? owner : nullptr;
    // The centre is stored scaled because Sync adds it after rotation only. A scale of 2 with
    // centre (0,1,0) gives an offset of (0,2,0).
    if (kind == Kind::Character) b.com = t.LossyScale() * c.center;
    b.colliders.push_back(&c);
    b.shapes.push_back(c.MakeShape(t.LossyScale()));
    const glm::vec3 worldCenter = t.TransformPoint(c.center);
    const glm::quat rot = t.Rotation();
    if (kind == Kind::AttachedTrigger) {
      Transform& rt = owner->gameObject().transform();
      const glm::quat inv = glm::inverse(rt.Rotation());
      // The pose is stored relative to the owner's object position, not to its centre of mass.
      // Sync turns it back with the same position and rotation, so both places must use the same
      // reference.
      b.attachPos = inv * (worldCenter - rt.Position());
      b.attachRot = inv * rot;
      b.version = 0;
    } else {
      b.version = t.Version();
    }
    MakeObject(b, b.shapes.back().shape.get(), 0, ToBt(worldCenter, rot));
    b.object->setFriction(c.friction);
    b.object->setRestitution(c.bounciness);
    c.link.body = &b;
    c.link.child = 0;
    AddToWorld(b);
  }

  // Replaces the whole body of a Rigidbody, since its shape, kind and child list are fixed when it
  // is built. Attached triggers survive this because they look up the current body through the
  // Rigidbody each time.
  void BuildRigidbody(Rigidbody& rb) {
    PhysicsBody* old = rb.link.body;
    if (old && old->flushStamp == flushCount) return;  // already built in this flush
    glm::vec3 v = rb.link.pendingVelocity, w = rb.link.pendingAngular;
    // The velocity is read before Kill so that a rebuild, for example after a collider was
    // switched off, does not stop a moving object. Without an old body the pending values are
    // used.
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
      // Triggers and character capsules have bodies of their own, and a collider below a nearer
      // Rigidbody belongs to that one. Anything else that had its own body as scenery gives it up
      // here, or it would be simulated twice.
      if (!c->isActiveAndEnabled() || c->isTrigger || c->OwnsKinematicBody()) continue;
      if (OwnerOf(*c) != &rb) continue;
      if (c->link.body) Kill(*c->link.body);
      parts.push_back(c);
    }
    btCollisionShape* shape = nullptr;
    // The shape can be used directly only when its middle lies exactly on the body's origin. An
    // offset centre, a child object or a shifted centre of mass needs a compound to carry the
    // offset.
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
        // Bullet takes the body's origin as its centre of mass, so child shapes are measured from
        // there. A collider centre 3 above the object with com 1 above it gives a child at 2.
        const glm::vec3 local = inv * (ct.TransformPoint(c->center) - pos) - b.com;
        b.compound->addChildShape(ToBt(local, inv * ct.Rotation()), b.shapes.back().shape.get());
      }
      shape = b.compound.get();
    } else {
      b.shapes.push_back({std::make_unique<btEmptyShape>(), nullptr});
      shape = b.shapes.back().shape.get();
    }
    // The list must keep the order in which the children were added, because contacts name a
    // collider only by its child index.
    for (size_t i = 0; i < parts.size(); ++i) {
      parts[i]->link.body = &b;
      parts[i]->link.child = static_cast<int>(i);
      b.colliders.push_back(parts[i]);
    }
    // Bullet treats a mass of 0 as immovable, so a dynamic body whose mass is zero or negative
    // gets a tiny one instead.
    const float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    MakeObject(b, shape, mass, ToBt(pos + rot * b.com, rot));
    // A body without solid colliders still moves and turns but touches nothing. An empty shape
    // gives no inertia, so it gets one equal to its mass on each axis: a mass of 2 gives (2,2,2).
    if (parts.empty()) {
      b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      b.object->setMassProps(mass, btVector3(1, 1, 1) * mass);
    } else {
      // Bullet keeps friction and restitution per object, so the first collider's values count for
      // the whole compound.
      b.object->setFriction(parts[0]->friction);
      b.object->setRestitution(parts[0]->bounciness);
    }
    // Both poses start equal, so Interpolate does not drag a new body in from the origin.
    b.prevPos = b.currPos = pos;
    b.prevRot = b.currRot = rot;
    b.version = rt.Version();
    rb.link.body = &b;
    AddToWorld(b);
    // Has to follow AddToWorld, because adding a body makes Bullet give it the world's gravity,
    // which would undo useGravity being off. The velocities come last, after the constraint
    // factors are in place.
    ApplySettings(b, true);
    if (!rb.isKinematic) {
      b.object->setLinearVelocity(ToBt(v));
      b.object->setAngularVelocity(ToBt(w));
    }
    rb.link.pendingVelocity = rb.link.pendingAngular = glm::vec3(0);
  }

  // Pushes changed Rigidbody fields into Bullet.
  void ApplySettings(PhysicsBody& b, bool force) {
    Rigidbody& rb = *b.rb;
    btRigidBody& o = *b.object;
    // A switch between kinematic and dynamic needs a new body. It is only queued here, since Sync
    // is walking the body list and a rebuild would add to it; the old body stays in use until the
    // next Flush.
    if (rb.isKinematic != (b.kind == PhysicsBody::Kind::Kinematic)) {
      dirtyBodies.emplace_back(&rb);
      dirty = true;
      return;
    }
    if (b.kind != PhysicsBody::Kind::Dynamic) return;
    if (force || rb.mass != b.mass) {
      b.mass = rb.mass;
      const float m = std::max(rb.mass, 1e-4f);
      btVector3 inertia(1, 1, 1);
      // Among dynamic bodies only those without solid colliders carry this flag, so it tells which
      // inertia rule applies.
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
      // The flag matters as well as the value: without it Bullet would set the world's gravity on
      // the body again the next time it is added, as happens on a layer change.
      if (rb.useGravity) {
        o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(ToBt(gravity));
      } else {
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(btVector3(0, 0, 0));
      }
    }
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
      // Bullet damps by (1 - d)^dt; this matches a drag of v' = -drag * v.
      o.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag)));
    }
    if (force || rb.constraints != b.constraints) {
      b.constraints = rb.constraints;
      using C = RigidbodyConstraints;
      const auto k = rb.constraints;
      // A factor of 0 blocks an axis, so FreezePositionY gives (1,0,1). The factors act only on
      // new impulses and forces, which is why the present velocity is multiplied by them too;
      // otherwise a falling body would keep falling after the freeze.
      const btVector3 lin(HasFlag(k, C::FreezePositionX) ? 0 : 1, HasFlag(k, C::FreezePositionY) ? 0 : 1,
                          HasFlag(k, C::FreezePositionZ) ? 0 : 1);
      const btVector3 ang(HasFlag(k, C::FreezeRotationX) ? 0 : 1, HasFlag(k, C::FreezeRotationY) ? 0 : 1,
                          HasFlag(k, C::FreezeRotationZ) ? 0 : 1);
      o.setLinearFactor(lin);
      o.setAngularFactor(ang);
      o.setLinearVelocity(o.getLinearVelocity() * lin);
      o.setAngularVelocity(o.getAngularVelocity() * ang);
      o.activate(true);
    }
  }

  // Does nothing during a step or a dispatch, when contacts and events still refer to the present
  // bodies. The work stays queued, and PhysicsStep flushes again once the hooks have run.
  void Flush() {
    if (inStep || dispatching || !dirty || !world) return;
    ++flushCount;
    // Settle the whole set first: colliders may hand work to their bodies.
    while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
      auto colliders = std::move(dirtyColliders);
      dirtyColliders.clear();
      // Handles are used because a component may have been destroyed since it was queued. A solid
      // collider under a Rigidbody only queues its owner, so ten such colliders still lead to one
      // build.
      for (auto& h : colliders) {
        Collider* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Rigidbody* owner = OwnerOf(*c);
        if (!c->isTrigger && !c->OwnsKinematicBody() && owner) {
          dirtyBodies.emplace_back(owner);
          continue;
        }
        // A body made in this same flush is already up to date; an older one is thrown away and
        // built anew.
        if (c->link.body) {
          if (c->link.body->flushStamp == flushCount) continue;
          Kill(*c->link.body);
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
      if (b->dead && b->inWorld) {
        world->removeRigidBody(b->object.get());
        b->inWorld = false;
      }
    }
    std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->dead; });
    dirty = false;
  }

  // Follows moved transforms and changed layers; before a step (`settings`) also the changed
  // settings of the bodies. Queries run the light form so they see objects where they are.
  uint64_t syncedMoves = ~uint64_t{0};  // Transform::MoveCount() at the last light sync

  // Compares each transform's version with the one stored after the last read or write, so only
  // outside moves reach Bullet. Attached triggers take a second pass, because their owners may
  // come later in the list.
  void Sync(bool settings) {
    for (auto& bp : bodies) {
      PhysicsBody& b = *bp;
      if (b.dead) continue;
      if (b.root->layer != b.layer) {
        b.layer = b.root->layer;
        Readd(b);
      }
      switch (b.kind) {
        case PhysicsBody::Kind::Static:
        case PhysicsBody::Kind::Trigger: {
          Collider* c = b.ColliderAt(0);
          if (!c) break;
          Transform& t = c->gameObject().transform();
          if (t.Version() == b.version) break;
          b.version = t.Version();
          b.object->setWorldTransform(ToBt(t.TransformPoint(c->center), t.Rotation()));
          // The broadphase is updated at once so that queries made before the next step find the
          // object at its new place.
          world->updateSingleAabb(b.object.get());
          break;
        }
        case PhysicsBody::Kind::Dynamic: {
          if (settings) ApplySettings(b, false);
          Transform& t = b.root->transform();
          if (t.Version() != b.version) {  // moved by hand: the body follows, keeping its velocity
            const glm::vec3 p = t.Position();
            const glm::quat q = t.Rotation();
            b.object->setWorldTransform(ToBt(p + q * b.com, q));
            // Bullet keeps a second pose for interpolation. Setting both makes the move a jump
            // rather than a distance covered in the last step.
            b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
            b.object->activate(true);
            b.prevPos = b.currPos = p;
            b.prevRot = b.currRot = q;
            b.version = t.Version();
            world->updateSingleAabb(b.object.get());
          }
          break;
        }
        case PhysicsBody::Kind::Kinematic:
        case PhysicsBody::Kind::Character: {
          if (b.rb && settings) ApplySettings(b, false);
          Transform& t = b.root->transform();
          const glm::vec3 p = t.Position();
          const glm::quat q = t.Rotation();
          // A kinematic body gets only its pose: Bullet derives its velocity from the move
          // since the last step, so what it pushes is pushed at that speed. The character
          // capsule carries no velocity: its moves stop short of what they meet, and it
          // pushes nothing on its own.
          if (t.Version() != b.version) {
            b.object->setWorldTransform(ToBt(p + q * b.com, q));
            if (b.kind == PhysicsBody::Kind::Character) {
              b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
            }
            b.version = t.Version();
            world->updateSingleAabb(b.object.get());
          }
          b.prevPos = b.currPos = p;
          b.prevRot = b.currRot = q;
          break;
        }
        case PhysicsBody::Kind::AttachedTrigger:
          break;  // below, once every body it may follow is in place
      }
    }
    for (auto& bp : bodies) {
      PhysicsBody& b = *bp;
      // With no body to follow, the trigger stays where it is. The owner is looked up on each
      // call, as it may have been rebuilt since.
      if (b.dead || b.kind != PhysicsBody::Kind::AttachedTrigger || !b.rb || !b.rb->link.body) continue;
      const PhysicsBody& owner = *b.rb->link.body;
      const glm::quat q = owner.currRot * b.attachRot;
      // Uses the simulated pose, not the transform, which may hold an interpolated one. With an
      // offset of (0,0,1) and an owner at (5,0,0) turned 90 degrees about Y, the trigger lands at
      // (6,0,0).
      b.object->setWorldTransform(ToBt(owner.currPos + owner.currRot * b.attachPos, q));
      b.object->setLinearVelocity(owner.object->getLinearVelocity());
      world->updateSingleAabb(b.object.get());
    }
  }

  void WritePoses() {
    for (auto& bp : bodies) {
      PhysicsBody& b = *bp;
      if (b.dead || b.kind != PhysicsBody::Kind::Dynamic) continue;
      const btTransform& t = b.object->getWorldTransform();
      // The last pose moves to prev before curr is overwritten; Interpolate blends between the
      // two.
      b.prevPos = b.currPos;
      b.prevRot = b.currRot;
      b.currRot = ToGlm(t.getRotation());
      b.currPos = ObjectPos(b, t);
      Transform& tr = b.root->transform();
      tr.SetPositionAndRotation(b.currPos, b.currRot);
      // Storing the version after our own write keeps Sync from taking it for a move by hand,
      // which would wake the body and reset its interpolation.
      b.version = tr.Version();
    }
  }

  // Changes only the transform; Bullet's body stays at the simulated pose. Alpha 0 shows the
  // previous step and 1 the latest, so moving from x 0 to x 4 with alpha 0.25 shows x 1.
  void Interpolate(float alpha) {
    for (auto& bp : bodies) {
      PhysicsBody& b = *bp;
      if (b.dead || b.kind != PhysicsBody::Kind::Dynamic || !b.rb || !b.rb->interpolate) continue;
      if (b.prevPos == b.currPos && b.prevRot == b.currRot) continue;
      Transform& tr = b.root->transform();
      tr.SetPositionAndRotation(glm::mix(b.prevPos, b.currPos, alpha), glm::slerp(b.prevRot, b.currRot, alpha));
      b.version = tr.Version();
    }
  }

  // ---- contacts ----

  // The touching points of one collider pair of a manifold, seen from body 0 or body 1.
  Collision MakeCollision(const btPersistentManifold& m, bool forBody0, Collider& other, const Collider* c0,
                          const Collider* c1) {
    const PhysicsBody* b0 = BodyOf(m.getBody0());
    const PhysicsBody* b1 = BodyOf(m.getBody1());
    Collision c;
    c.collider = &other;
    // The reported object is the other side's Rigidbody when it has one, so hitting a child
    // collider names the whole body.
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
    const auto* self = forBody0 ? m.getBody0() : m.getBody1();
    const auto* oth = forBody0 ? m.getBody1() : m.getBody0();
    for (int j = 0; j < m.getNumContacts(); ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      // Bullet keeps points in a manifold while the shapes are still slightly apart. A gap of
      // 0.0005 passes as touching and 0.01 does not; overlaps have a negative distance and pass.
      if (p.getDistance() >= kTouching) continue;
      if (b0->ColliderAt(p.m_index0) != c0 || b1->ColliderAt(p.m_index1) != c1) continue;
      ContactPoint cp;
      cp.point = ToGlm(forBody0 ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
      // Bullet's normal points from body 1 to body 0. It is flipped for body 1, so each receiver
      // gets a normal pointing towards itself.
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
        // Speed of the contact point: the body's linear part plus its spin about the centre of
        // mass. Static bodies keep the zero start values, so scenery adds nothing.
        return pb->startLinear + pb->startAngular.cross(at - r->getCenterOfMassPosition());
      };
      c.relativeVelocity = ToGlm(velocityAt(self) - velocityAt(oth));
    }
    return c;
  }

  // Notes that a pair touches in this step: enter (or a collision) the first time, stay after.
  void Touch(const PairKey& key, bool trigger, const btPersistentManifold& m, const Collider* c0, const Collider* c1) {
    auto it = pairIndex.find(key);
    if (it != pairIndex.end()) {
      Pair& p = pairs[it->second];
      // Several manifolds can report the same pair in one step, and only the first counts, so
      // hooks get at most one stay per step.
      if (p.lastStep == stepCount) return;
      p.lastStep = stepCount;
      if (trigger) events.push_back({EventKind::Stay, p.a, p.b, {}, {}});
      return;
    }
    Collider& a = *const_cast<Collider*>(key.a);
    Collider& b = *const_cast<Collider*>(key.b);
    // The index is the position the pair is about to take, so this line has to come before the
    // push_back.
    pairIndex[key] = pairs.size();
    pairs.push_back({&a, &b, trigger, stepCount});
    if (trigger) {
      events.push_back({EventKind::Enter, &a, &b, {}, {}});
    } else {
      // The key order need not match the manifold's body order, so each side is told whether it is
      // body 0. Both views are taken now, because the manifold may have changed by the time of
      // delivery.
      const bool aIsBody0 = &a == c0;
      Event e{EventKind::Collide, &a, &b, MakeCollision(m, aIsBody0, b, c0, c1), MakeCollision(m, !aIsBody0, a, c0, c1)};
      events.push_back(std::move(e));
    }
  }

  // Every collider pair touching in this step; a body of several colliders makes one pair per
  // collider, as the points of its manifolds say.
  void CollectContacts() {
    // Raised first so that pairs still carrying an older number at the end are the ones that have
    // parted.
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
        // Slots empty out when a collider is switched off, and a body can lose its last collider,
        // so a missing side is skipped.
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
      // Solid pairs end without an event, but they still have to be removed; otherwise the next
      // touch would not count as a new collision.
      if (p.lastStep == stepCount) continue;
      if (p.trigger) events.push_back({EventKind::Exit, p.a, p.b, {}, {}});
      p.lastStep = 0;
      removed = true;
    }
    if (removed) RebuildIndex([](const Pair& p) { return p.lastStep == 0; });
  }

  template <class Drop>
  void RebuildIndex(Drop drop) {
    // Erasing shifts the positions of the pairs that stay, so the whole index is made again
    // instead of removing single keys.
    std::erase_if(pairs, drop);
    pairIndex.clear();
    for (size_t i = 0; i < pairs.size(); ++i) pairIndex[{pairs[i].a.Get(), pairs[i].b.Get()}] = i;
  }

  // The collider's object, then its body's object if that is another one.
  static void ForReceivers(Collider& c, const std::function<void(Component&)>& call) {
    GameObject* objects[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
    for (GameObject* o : objects) {
      if (!o) continue;
      // A hook may add or remove components, so the list is copied as handles first and each one
      // is checked again just before its call.
      std::vector<Handle<Component>> list;
      for (auto& comp : o->Components()) list.emplace_back(comp.get());
      for (auto& h : list) {
        if (h && h->isActiveAndEnabled()) call(*h);
      }
    }
  }

  // An exit is delivered even if a collider has been switched off, since that is often its cause.
  // Other events need both colliders active. If either collider no longer exists, nothing is sent.
  static void Deliver(const Event& e) {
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
  void Dispatch() {
    dispatching = true;
    // The size is read again on each pass, because hooks can append events while the loop runs.
    for (dispatchAt = 0; dispatchAt < events.size(); ++dispatchAt) {
      // Copied rather than referenced, since an event added by a hook can move the vector's
      // storage.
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
  void DropPairs(Collider& c) {
    bool any = false;
    for (Pair& p : pairs) {
      if (p.a.Get() != &c && p.b.Get() != &c) continue;
      any = true;
      bool announced = true;
      if (dispatching) {
        // Starts after the event now being delivered, whose enter counts as announced. Queued
        // exits are kept, as they answer an enter that was already sent.
        for (size_t k = dispatchAt + 1; k < events.size(); ++k) {
          Event& e = events[k];
          if (e.skip || e.kind == EventKind::Exit || e.a.Get() != p.a.Get() || e.b.Get() != p.b.Get()) continue;
          if (e.kind == EventKind::Enter) announced = false;
          e.skip = true;
        }
      }
      // An exit follows only an enter that some hook could have seen. If the enter was still
      // waiting and has just been skipped, both are left out.
      if (p.trigger && announced) events.push_back({EventKind::Exit, p.a, p.b, {}, {}});
      p.lastStep = 0;
    }
    if (!any) return;
    // The pairs are gone before any hook runs, so a hook that switches off another collider finds
    // a consistent list.
    RebuildIndex([](const Pair& p) { return p.lastStep == 0; });
    // Outside a dispatch, delivered now, while the leaving collider still exists.
    if (!dispatching) Dispatch();
  }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<WorldState>()) {
  s_->ResetLayers();
  s_->Create();
}

// The world is made and registered as a system on first use, and later calls return the same one.
PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld* world = [] {
    auto* w = new PhysicsWorld();
    Runtime::AddSystem(w);
    return w;
  }();
  return *world;
}

WorldState& PhysicsWorld::State() { return *s_; }
// True during event delivery as well as during the simulation itself, the two periods in which
// Flush does nothing.
bool PhysicsWorld::InStep() const { return s_->inStep || s_->dispatching; }
btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return *s_->world; }
uint64_t PhysicsWorld::Generation() const { return s_->generation; }
size_t PhysicsWorld::BodyCount() const {
  size_t n = 0;
  for (auto& b : s_->bodies) n += b->dead ? 0 : 1;
  return n;
}

void PhysicsWorld::Flush() { s_->Flush(); }

// Queries call this first. Pending builds are done before the move count is looked at, because a
// new collider must be found even if no transform has moved.
void PhysicsWorld::SyncTransforms() {
  s_->Flush();
  if (s_->inStep) return;
  // Queries come in bursts (every AI car casts its rays each step); when nothing has moved since
  // the last look, the bodies are where they were. A layer change alone waits for the next move
  // or step.
  if (Transform::MoveCount() == s_->syncedMoves) return;
  s_->Sync(false);
  // Read after Sync, so that any moves counted up to this point are treated as seen.
  s_->syncedMoves = Transform::MoveCount();
}

void PhysicsWorld::PhysicsStep(float dt) {
  WorldState& s = *s_;
  s.Flush();
  s.Sync(true);
  // Taken after Sync, so that rebuilt bodies and changed constraints are included, and before the
  // solver alters the velocities. MakeCollision uses these for the impact speed.
  for (auto& b : s.bodies) {
    if (b->dead || b->StaticLike()) continue;
    b->startLinear = b->object->getLinearVelocity();
    b->startAngular = b->object->getAngularVelocity();
  }
  s.inStep = true;
  // With 0 substeps Bullet makes one step of exactly dt and leaves no remainder for later, so the
  // caller has to provide a steady step length.
  s.world->stepSimulation(dt, 0, dt);
  s.WritePoses();
  s.inStep = false;
  for (size_t i = 0; i < s.listeners.size(); ++i) {
    // The function is copied because a listener may add or remove listeners, which can move or
    // destroy the stored one while it runs. inStep is already false, so listeners can query the
    // new poses.
    auto listener = s.listeners[i].second;
    listener(dt);
  }
  // Contacts are gathered after the listeners, so a body that one of them killed no longer
  // produces events.
  s.CollectContacts();
  s.Dispatch();
  s.Flush();
}

void PhysicsWorld::AfterPhysics(float alpha) {
  s_->Flush();
  s_->Interpolate(alpha);
}

// Gravity goes back to its default before Create, which passes it to the new world. Listener
// numbers keep counting, so an old id cannot remove a listener added later.
void PhysicsWorld::Reset() {
  s_->Destroy();
  s_->gravity = glm::vec3(0, -9.81f, 0);
  s_->ResetLayers();
  s_->listeners.clear();
  s_->stepCount = 0;
  s_->nextId = 1;
  s_->Create();
}

void PhysicsWorld::SceneUnloading(Scene& scene) {
  WorldState& s = *s_;
  auto inScene = [&scene](const Handle<Collider>& h) {
    const Collider* c = h.Get();
    // A handle whose collider is gone counts as part of the scene, which clears out stale pairs
    // too. The pairs are dropped without exit events.
    return !c || c->gameObject().scene() == &scene;
  };
  s.RebuildIndex([&](const Pair& p) { return inScene(p.a) || inScene(p.b); });
}

int PhysicsWorld::AddStepListener(StepListener listener) {
  s_->listeners.emplace_back(s_->nextListener, std::move(listener));
  return s_->nextListener++;
}

void PhysicsWorld::RemoveStepListener(int id) {
  std::erase_if(s_->listeners, [id](const auto& l) { return l.first == id; });
}

void PhysicsWorld::ColliderActivated(Collider& c) {
  s_->dirtyColliders.emplace_back(&c);
  s_->dirty = true;
}

void PhysicsWorld::ColliderDeactivated(Collider& c) {
  WorldState& s = *s_;
  if (PhysicsBody* b = c.link.body) {
    if (b->rb && b->kind != PhysicsBody::Kind::AttachedTrigger) {
      for (Collider*& slot : b->colliders) {
        // The slot is emptied, not erased, because the compound's child numbers stay as they are
        // until the queued rebuild.
        if (slot == &c) slot = nullptr;
      }
      s.dirtyBodies.emplace_back(b->rb);
      s.dirty = true;
    } else {
      s.Kill(*b);
    }
    c.link = {};
  }
  // Comes last because it can run hooks at once, and by then the collider's links and the queues
  // are settled.
  s.DropPairs(c);
}

void PhysicsWorld::RigidbodyActivated(Rigidbody& rb) {
  WorldState& s = *s_;
  s.dirtyBodies.emplace_back(&rb);
  // Colliders below that were scenery may now belong to this body, and triggers may have to follow
  // it. Flush finds each one's real owner, so queueing too many does no harm.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) s.dirtyColliders.emplace_back(c);
  s.dirty = true;
}

void PhysicsWorld::RigidbodyDeactivated(Rigidbody& rb) {
  WorldState& s = *s_;
  if (rb.link.body) {
    rb.link.pendingVelocity = ToGlm(rb.link.body->object->getLinearVelocity());
    s.Kill(*rb.link.body);
  }
  // What stays active of its colliders becomes scenery (or loose triggers).
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    if (c->link.body && c->link.body->dead) c->link = {};
    // Triggers that followed this Rigidbody lose their body here; queued below, they are built
    // again, loose or attached to another Rigidbody further up.
    if (c->link.body && c->link.body->rb == &rb) s.Kill(*c->link.body);
    s.dirtyColliders.emplace_back(c);
  }
  s.dirty = true;
}

// Places an object without leaving any speed behind. Flush comes first so that a body still
// waiting to be built is moved too.
void PhysicsWorld::Teleport(GameObject& object, const glm::vec3& position, const glm::quat& rotation) {
  WorldState& s = *s_;
  s.Flush();
  object.transform().SetPositionAndRotation(position, rotation);
  for (auto& bp : s.bodies) {
    PhysicsBody& b = *bp;
    if (b.dead || b.root != &object) continue;
    // Shares its root with the body it follows, and the next Sync puts it in place from that
    // body's pose.
    if (b.kind == PhysicsBody::Kind::AttachedTrigger) continue;
    const glm::vec3 center = b.kind == PhysicsBody::Kind::Static || b.kind == PhysicsBody::Kind::Trigger
                                 ? object.transform().TransformPoint(b.ColliderAt(0) ? b.ColliderAt(0)->center : glm::vec3(0))
                                 : position + rotation * b.com;
    b.object->setWorldTransform(ToBt(center, rotation));
    // With both poses equal, Bullet derives no velocity for a kinematic body from the jump, so it
    // does not hit things on the way.
    b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
    b.object->setLinearVelocity(btVector3(0, 0, 0));
    b.object->setAngularVelocity(btVector3(0, 0, 0));
    b.object->clearForces();
    b.object->activate(true);
    b.prevPos = b.currPos = position;
    b.prevRot = b.currRot = rotation;
    b.version = object.transform().Version();
    s.world->updateSingleAabb(b.object.get());
  }
  // Clears the velocities waiting for the next build as well, or a Rigidbody that has no body yet
  // would start off with them.
  if (auto* rb = object.GetComponent<Rigidbody>()) rb->link.pendingVelocity = rb->link.pendingAngular = glm::vec3(0);
}

// ---- layers and gravity ----

glm::vec3 Physics::Gravity() { return PhysicsWorld::Get().State().gravity; }

void Physics::SetGravity(const glm::vec3& g) {
  WorldState& s = PhysicsWorld::Get().State();
  s.gravity = g;
  s.world->setGravity(ToBt(g));
  // Bullet passes the new value only to bodies that are awake. Sleeping ones are set and woken
  // here, so that a resting object reacts when gravity turns.
  for (auto& b : s.bodies) {
    if (!b->dead && b->kind == PhysicsBody::Kind::Dynamic && b->useGravity) {
      b->object->setGravity(ToBt(g));
      b->object->activate(true);
    }
  }
}

// Both rows change together to keep the table symmetric. Ignoring layers 1 and 3 makes row 1
// 0xFFFFFFF7 and row 3 0xFFFFFFFD, if they were full before. Numbers outside 0 to 31 are ignored.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  WorldState& s = PhysicsWorld::Get().State();
  const uint32_t was = s.matrix[a];
  if (ignore) {
    s.matrix[a] &= ~(1u << b);
    s.matrix[b] &= ~(1u << a);
  } else {
    s.matrix[a] |= 1u << b;
    s.matrix[b] |= 1u << a;
  }
  // Comparing one row is enough because of the symmetry, and it spares the costly re-adding of
  // bodies when nothing changed.
  if (was == s.matrix[a]) return;
  for (auto& body : s.bodies) {
    if (!body->dead && (body->layer == a || body->layer == b)) s.Readd(*body);
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !(PhysicsWorld::Get().State().matrix[a] & (1u << b));
}

uint32_t Physics::CollisionMask(int layer) { return PhysicsWorld::Get().State().matrix[layer & 31]; }

// The lowest matching layer wins, and -1 means none. An empty name never matches, or it would find
// the first unnamed layer.
int Physics::NameToLayer(std::string_view name) {
  const WorldState& s = PhysicsWorld::Get().State();
  for (int i = 0; i < 32; ++i) {
    if (!name.empty() && s.layerNames[i] == name) return i;
  }
  return -1;
}

std::string Physics::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? PhysicsWorld::Get().State().layerNames[layer] : std::string();
}

void Physics::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) PhysicsWorld::Get().State().layerNames[layer] = std::move(name);
}

// Unknown names are left out without notice. "Default" and "Water", at layers 0 and 4, give 1 + 16
// = 17.
uint32_t Physics::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

// ---- queries ----

bool AcceptBody(const PhysicsBody* b, const QueryFilter& f) {
  if (!b || b->dead || b == f.self) return false;
  if (!(f.layerMask & (1u << (b->layer & 31)))) return false;
  if (b->isTrigger && !f.triggers) return false;
  if (f.ignore) {
    // Climbs from the body's root, so a body is left out when the ignored object is its root or
    // one of that root's ancestors.
    for (const Transform* t = &b->root->transform(); t; t = t->Parent()) {
      if (&t->gameObject() == f.ignore) return false;
    }
  }
  return true;
}

void FillHit(const PhysicsBody* b, int child, RaycastHit& hit) {
  hit.collider = b->ColliderAt(child);
  // Only a simulated body names its own Rigidbody directly. For the other kinds the collider is
  // asked, and with no Rigidbody the hit reports the collider's object.
  hit.rigidbody = b->kind == PhysicsBody::Kind::Dynamic || b->kind == PhysicsBody::Kind::Kinematic ? b->rb : nullptr;
  if (hit.collider && !hit.rigidbody) hit.rigidbody = hit.collider->attachedRigidbody();
  hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : (hit.collider ? &hit.collider->gameObject() : b->root);
}

namespace {

// Keeps the nearest hit of a sweep among the bodies the filter accepts, and remembers which
// compound child it was.
struct ConvexCallback : btCollisionWorld::ClosestConvexResultCallback {
  ConvexCallback(const btVector3& from, const btVector3& to, const QueryFilter& f, const btVector3& dir)
      : ClosestConvexResultCallback(from, to), filter(f), direction(dir) {}
  // Replaces Bullet's group and mask test, so the layer matrix plays no part in a sweep; the
  // filter's mask decides alone.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return AcceptBody(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we already touch and move away from do not stop us.
    if (n.dot(direction) > -1e-4f) return 1;
    // Bullet marks a compound child with shape part -1 and puts the child number in the triangle
    // field. Otherwise that field is a real triangle, and -1 lets ColliderAt choose the first
    // collider.
    child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  QueryFilter filter;
  btVector3 direction;
  int child = -1;
};

}  // namespace

bool SweepConvex(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to, const glm::quat& rotation,
                 const QueryFilter& filter, RaycastHit& hit, float& fraction) {
  PhysicsWorld& pw = PhysicsWorld::Get();
  pw.SyncTransforms();
  const btVector3 a = ToBt(from), b = ToBt(to);
  // A move shorter than about a millionth of a unit has no usable direction to normalise, so it
  // reports no hit. On a false return, hit and fraction are left as they were.
  if ((b - a).length2() < 1e-12f) return false;
  ConvexCallback cb(a, b, filter, (b - a).normalized());
  const btQuaternion q = ToBt(rotation);
  pw.Bullet().convexSweepTest(&shape, btTransform(q, a), btTransform(q, b), cb, 0.0f);
  if (!cb.hasHit()) return false;
  fraction = cb.m_closestHitFraction;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  // Distance is measured along the path of the shape's origin: a fraction of 0.25 on a way of 8
  // units gives 2.
  hit.distance = fraction * glm::length(to - from);
  FillHit(BodyOf(cb.m_hitCollisionObject), cb.child, hit);
  return true;
}

}  // namespace tarvelo
