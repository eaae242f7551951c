/*
 * Keeps Bullet's world and the engine's transforms in agreement and runs the order of a physics
 * step. Sync pushes object poses into Bullet before a step or query; WritePoses brings the results
 * for dynamic bodies back, and Interpolate blends their last two poses. Bodies, layer matrix and
 * event queue are shared through WorldState. The transform version stored on a body tells the
 * engine's own writes from moves made elsewhere, so code here that writes a body's transform must
 * store the new version afterwards.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/WorldState.h"

namespace tarvelo {

namespace {

// Undoes the p + q * com used by Sync: with com (0, -0.5, 0), no rotation and a Bullet origin at y
// = 1.5, the object sits at y = 2.
glm::vec3 ObjectPos(const PhysicsBody& b, const btTransform& t) {
  return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * b.com;
}

}  // namespace

// ---- the world ----

void WorldState::Create() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<FilteringDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  // Changes with each new world, so a value kept from before a Reset no longer matches.
  ++generation;
}

// Bullet's parts hold raw pointers to one another, so bodies leave the world before they are
// freed, and the world goes before the solver, broadphase, dispatcher and configuration it was
// built on. Gravity, layers and listeners survive; Reset deals with those.
void WorldState::Destroy() {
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

void WorldState::ResetLayers() {
  // All bits set: every layer meets every other until told otherwise.
  for (auto& m : matrix) m = 0xFFFFFFFFu;
  for (auto& n : layerNames) n.clear();
  layerNames[0] = "Default";
  layerNames[1] = "TransparentFX";
  layerNames[2] = "Ignore Raycast";
  layerNames[4] = "Water";
  layerNames[5] = "UI";
}

// Brings bodies to where their objects are now. Queries pass settings = false, which leaves
// changed Rigidbody fields to the next step.
void WorldState::Sync(bool settings) {
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    if (b.dead) continue;
    // Bullet fixes a body's group and mask when it is added, so a layer change needs a re-add.
    if (const int layer = b.LayerNow(); layer != b.layer) {
      b.layer = layer;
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
          b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
          b.object->activate(true);
          // Equal previous and current poses keep Interpolate from smearing a teleport across the
          // gap.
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
          // Bullet derives a kinematic body's velocity from the gap between its interpolation and
          // world transforms; making them equal gives zero.
          if (b.kind == PhysicsBody::Kind::Character) {
            b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
          }
          b.version = t.Version();
          world->updateSingleAabb(b.object.get());
        }
        // Stored even when nothing moved, because attached triggers read the current pose in the
        // second pass.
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
    if (b.dead || b.kind != PhysicsBody::Kind::AttachedTrigger || !b.rb || !b.rb->link->body) continue;
    const PhysicsBody& owner = *b.rb->link->body;
    // Follows the owner's step pose, not its transform, which Interpolate may have left between
    // two steps. An owner at x = 10 turned 90 degrees about y carries an attachPos of (0, 0, 2) to
    // x = 12.
    const glm::quat q = owner.currRot * b.attachRot;
    b.object->setWorldTransform(ToBt(owner.currPos + owner.currRot * b.attachPos, q));
    b.object->setLinearVelocity(owner.object->getLinearVelocity());
    world->updateSingleAabb(b.object.get());
  }
}

// Only dynamic bodies are written back; for the other kinds the transform leads and the body
// follows.
void WorldState::WritePoses() {
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    if (b.dead || b.kind != PhysicsBody::Kind::Dynamic) continue;
    const btTransform& t = b.object->getWorldTransform();
    b.prevPos = b.currPos;
    b.prevRot = b.currRot;
    b.currRot = ToGlm(t.getRotation());
    b.currPos = ObjectPos(b, t);
    Transform& tr = b.root->transform();
    tr.SetPositionAndRotation(b.currPos, b.currRot);
    // Without this the next Sync would take the step's own result for a move by hand.
    b.version = tr.Version();
  }
}

// Alpha 0 gives the previous step's pose and 1 the current one: x going from 2 to 4 shows 2.5 at
// 0.25. Only the transform changes; the Bullet body stays at its step pose.
void WorldState::Interpolate(float alpha) {
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    if (b.dead || b.kind != PhysicsBody::Kind::Dynamic || !b.rb || !b.rb->interpolate) continue;
    if (b.prevPos == b.currPos && b.prevRot == b.currRot) continue;
    Transform& tr = b.root->transform();
    tr.SetPositionAndRotation(glm::mix(b.prevPos, b.currPos, alpha), glm::slerp(b.prevRot, b.currRot, alpha));
    b.version = tr.Version();
  }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<WorldState>()) {
  s_->ResetLayers();
  s_->Create();
}

PhysicsWorld& PhysicsWorld::Get() { return SystemInstance<PhysicsWorld>(); }

WorldState& PhysicsWorld::State() { return *s_; }
// Also true while contact events are being delivered, when Bullet itself has already finished.
bool PhysicsWorld::InStep() const { return s_->inStep || s_->dispatching; }
btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return *s_->world; }
uint64_t PhysicsWorld::Generation() const { return s_->generation; }
size_t PhysicsWorld::BodyCount() const {
  size_t n = 0;
  for (auto& b : s_->bodies) n += b->dead ? 0 : 1;
  return n;
}

void PhysicsWorld::Flush() { s_->Flush(); }

void PhysicsWorld::SyncTransforms() {
  s_->Flush();
  // During the step Bullet owns the poses, and transforms are still those from before it.
  if (s_->inStep) return;
  // Queries come in bursts (every AI car casts its rays each step); when nothing has moved since
  // the last look, the bodies are where they were. A layer change alone waits for the next move
  // or step.
  if (Transform::MoveCount() == s_->syncedMoves) return;
  s_->Sync(false);
  s_->syncedMoves = Transform::MoveCount();
}

void PhysicsWorld::PhysicsStep(float dt) {
  WorldState& s = *s_;
  s.Flush();
  s.Sync(true);
  // Taken before the solver runs, since MakeCollision computes impact speed from these values.
  for (auto& b : s.bodies) {
    if (b->dead || b->StaticLike()) continue;
    b->startLinear = b->object->getLinearVelocity();
    b->startAngular = b->object->getAngularVelocity();
  }
  s.inStep = true;
  // Zero substeps makes Bullet advance once by exactly dt, without its own accumulator.
  s.world->stepSimulation(dt, 0, dt);
  s.WritePoses();
  // Cleared before the listeners run, so their queries can sync moved transforms again.
  s.inStep = false;
  for (size_t i = 0; i < s.listeners.size(); ++i) {
    // Called through a copy, because a listener may add or remove listeners and so move or destroy
    // the stored function.
    auto listener = s.listeners[i].second;
    listener(dt);
  }
  s.CollectContacts();
  s.Dispatch();
  s.Flush();
}

void PhysicsWorld::AfterPhysics(float alpha) {
  s_->Flush();
  s_->Interpolate(alpha);
}

void PhysicsWorld::Reset() {
  s_->Destroy();
  s_->gravity = glm::vec3(0, -9.81f, 0);
  s_->ResetLayers();
  s_->listeners.clear();
  // Restarting at 0 is fine: CollectContacts counts up before stamping, which leaves 0 free to
  // mark ended pairs. The listener counter is not restarted, so an old id cannot remove a listener
  // added later.
  s_->stepCount = 0;
  s_->nextId = 1;
  s_->Create();
}

void PhysicsWorld::SceneUnloading(Scene& scene) {
  WorldState& s = *s_;
  auto inScene = [&scene](const Handle<Collider>& h) {
    const Collider* c = h.Get();
    return !c || c->gameObject().scene() == &scene;
  };
  // Forgets the scene's pairs, and those whose collider is already gone, without queuing exits as
  // DropPairs would.
  s.RebuildIndex([&](const WorldState::Pair& p) { return inScene(p.a) || inScene(p.b); });
}

int PhysicsWorld::AddStepListener(StepListener listener) {
  s_->listeners.emplace_back(s_->nextListener, std::move(listener));
  return s_->nextListener++;
}

void PhysicsWorld::RemoveStepListener(int id) {
  std::erase_if(s_->listeners, [id](const auto& l) { return l.first == id; });
}

// ---- layers and gravity ----

glm::vec3 Physics::Gravity() { return PhysicsWorld::Get().State().gravity; }

void Physics::SetGravity(const glm::vec3& g) {
  WorldState& s = PhysicsWorld::Get().State();
  s.gravity = g;
  s.world->setGravity(ToBt(g));
  // Bullet passes a new world gravity only to active bodies, so sleeping ones get it here and are
  // woken to react.
  for (auto& b : s.bodies) {
    if (!b->dead && b->kind == PhysicsBody::Kind::Dynamic && b->useGravity) {
      b->object->setGravity(ToBt(g));
      b->object->activate(true);
    }
  }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  WorldState& s = PhysicsWorld::Get().State();
  // The matrix is kept symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  // Comparing row a alone therefore shows whether anything changed, and an unchanged pair avoids
  // re-adding bodies.
  const uint32_t was = s.matrix[a];
  if (ignore) {
    s.matrix[a] &= ~(1u << b);
    s.matrix[b] &= ~(1u << a);
  } else {
    s.matrix[a] |= 1u << b;
    s.matrix[b] |= 1u << a;
  }
  if (was == s.matrix[a]) return;
  for (auto& body : s.bodies) {
    if (!body->dead && (body->layer == a || body->layer == b)) s.Readd(*body);
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !(PhysicsWorld::Get().State().matrix[a] & (1u << b));
}

// Wraps an out-of-range layer instead of rejecting it: 33 reads row 1.
uint32_t Physics::CollisionMask(int layer) { return PhysicsWorld::Get().State().matrix[layer & 31]; }

int Physics::NameToLayer(std::string_view name) {
  const WorldState& s = PhysicsWorld::Get().State();
  for (int i = 0; i < 32; ++i) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    // Of duplicate names the lowest index wins.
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

// Unknown names add nothing, so a list of only unknown names gives 0. With the default names,
// "Default" and "Water" give 1 | 16 = 17.
uint32_t Physics::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace tarvelo
