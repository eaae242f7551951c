#pragma once
// Internal to the physics module: the state of the one physics world, shared by its files.
//   PhysicsWorld.cpp     the world, its steps, syncing transforms and poses, layers and gravity
//   PhysicsBodies.cpp    building Bullet bodies from colliders and rigidbodies, and removing them
//   PhysicsContacts.cpp  contact pairs of a step and their trigger and collision hooks
//   PhysicsQueries.cpp   filters and sweeps shared by the casts and the character capsule
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace tarvelo {

class Component;

struct WorldState {
  // Skips pairs nobody listens to and lets triggers see kinematic and sleeping bodies.
  class FilteringDispatcher : public btCollisionDispatcher {
   public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  };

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

  struct Pair {
    Handle<Collider> a, b;  // for triggers, a is the trigger
    bool trigger = false;
    uint64_t lastStep = 0;
  };

  enum class EventKind { Enter, Stay, Exit, Collide };

  struct Event {
    EventKind kind;
    Handle<Collider> a, b;
    Collision forA, forB;
    bool skip = false;  // overtaken: one side left the simulation before it was delivered
  };

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<FilteringDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  glm::vec3 gravity{0, -9.81f, 0};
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
  uint32_t matrix[32];
  std::string layerNames[32];

  // ---- the world (PhysicsWorld.cpp) ----
  void Create();
  void Destroy();
  void ResetLayers();
  // Follows moved transforms and changed layers; before a step (`settings`) also the changed
  // settings of the bodies. Queries run the light form so they see objects where they are.
  uint64_t syncedMoves = ~uint64_t{0};  // Transform::MoveCount() at the last light sync
  void Sync(bool settings);
  void WritePoses();
  void Interpolate(float alpha);

  // ---- bodies (PhysicsBodies.cpp) ----
  static void Unlink(PhysicsBody& b);
  void Kill(PhysicsBody& b);
  int Group(int layer) const { return static_cast<int>(1u << (layer & 31)); }
  int Mask(int layer) const { return static_cast<int>(matrix[layer & 31]); }
  void AddToWorld(PhysicsBody& b);
  void Readd(PhysicsBody& b);
  static Rigidbody* OwnerOf(const Collider& c);
  PhysicsBody& NewBody(PhysicsBody::Kind kind, GameObject& root);
  void MakeObject(PhysicsBody& b, btCollisionShape* shape, float mass, const btTransform& pose);
  void BuildSingle(Collider& c, Rigidbody* owner);
  void BuildRigidbody(Rigidbody& rb);
  // Pushes changed Rigidbody fields into Bullet.
  void ApplySettings(PhysicsBody& b, bool force);
  void Flush();

  // ---- contacts (PhysicsContacts.cpp) ----
  // The touching points of one collider pair of a manifold, seen from body 0 or body 1.
  Collision MakeCollision(const btPersistentManifold& m, bool forBody0, Collider& other, const Collider* c0,
                          const Collider* c1);
  // Notes that a pair touches in this step: enter (or a collision) the first time, stay after.
  void Touch(const PairKey& key, bool trigger, const btPersistentManifold& m, const Collider* c0, const Collider* c1);
  // Every collider pair touching in this step; a body of several colliders makes one pair per
  // collider, as the points of its manifolds say.
  void CollectContacts();
  template <class Drop>
  void RebuildIndex(Drop drop) {
    std::erase_if(pairs, drop);
    pairIndex.clear();
    for (size_t i = 0; i < pairs.size(); ++i) pairIndex[{pairs[i].a.Get(), pairs[i].b.Get()}] = i;
  }
  // The collider's object, then its body's object if that is another one.
  static void ForReceivers(Collider& c, const std::function<void(Component&)>& call);
  static void Deliver(const Event& e);
  // Delivers the queued events in order; events queued meanwhile (exits of colliders that
  // hooks switch off) run in the same pass.
  void Dispatch();
  // Ends every pair of a collider that leaves the simulation; trigger pairs report exit.
  // Inside a dispatch, what was still queued for the collider is dropped, and a pair whose
  // enter had not been delivered yet ends without a word.
  void DropPairs(Collider& c);
};

}  // namespace tarvelo
