/*
 * Breaks an object into box pieces taken from a pool built in advance. An explosion plans the
 * pieces from the target's enabled renderers, hides the target, then takes and launches one pooled
 * piece per planned box. The frame update moves each piece from flying to fading and back to idle,
 * where it waits inactive for reuse. An explosion counter stamped on the pieces decides which may
 * be taken back early when none is idle.
 */
#include "kits/destruction/DestructionController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

namespace tarvelo {

TARVELO_REGISTER(DestructionController) {
  TARVELO_FIELDS(piecesPerAxis, maxPiecesPerObject, poolSize, explosionSpeed, upwardSpeed, randomSpeed,
                 spinSpeed, pieceLifetime, fadeTime, pieceDensity, minPieceMass, pieceDrag, pieceAngularDrag,
                 pieceLayer);
  // Pieces are objects with bodies, made up front: a scene cannot ask for millions.
  t.Range("piecesPerAxis", &DestructionController::piecesPerAxis, 1, 16);
  // With 0 an explosion still hides its target but throws no pieces.
  t.Range("maxPiecesPerObject", &DestructionController::maxPiecesPerObject, 0, 1024);
  // Even 0 leaves a pool of one piece, as FillPool raises the count to at least 1.
  t.Range("poolSize", &DestructionController::poolSize, 0, 2048);
  t.Operation("Explode", &DestructionController::ExplodeObject);
}

namespace {

// Local bounds of each primitive mesh, measured once from the generated meshes.
const MeshData& BoundsOf(MeshKind kind) {
  // Only the two bounds are stored; the generated vertices go away with the local mesh.
  static std::array<MeshData, kMeshKindCount> cache;
  static std::array<bool, kMeshKindCount> built{};
  const auto i = static_cast<size_t>(kind);
  if (!built[i]) {
    MeshData mesh = BuildMesh(kind, 8);
    cache[i].boundsMin = mesh.boundsMin;
    cache[i].boundsMax = mesh.boundsMax;
    built[i] = true;
  }
  return cache[i];
}

// Flat meshes still break into pieces with some thickness.
constexpr float kMinPieceSide = 0.05f;
constexpr float kSpawnShrink = 0.9f;

// The walk starts at the object itself, so the root counts as under the root.
bool UnderRoot(const GameObject& object, const GameObject* root) {
  if (!root) return false;
  for (const Transform* t = &object.transform(); t; t = t->Parent()) {
    if (&t->gameObject() == root) return true;
  }
  return false;
}

}  // namespace

// Splits each part into an n by n by n grid, with one n for all parts. An inactive target yields
// no pieces, so this must run before the target is hidden.
std::vector<PieceSpec> DestructionController::PlanPieces(GameObject& target, int perAxis, int maxPieces) {
  std::vector<PieceSpec> out;
  if (!target.activeInHierarchy()) return out;
  struct Part {
    MeshRenderer* renderer;
    glm::vec3 localMin, localMax;
    float volume;
  };
  std::vector<Part> parts;
  for (MeshRenderer* r : target.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->enabled()) continue;
    const MeshData& b = BoundsOf(r->mesh);
    // Absolute, because a mirrored object has a negative scale and would otherwise get negative
    // sides.
    const glm::vec3 world = glm::abs((b.boundsMax - b.boundsMin) * r->transform().LossyScale());
    parts.push_back({r, b.boundsMin, b.boundsMax, std::max(world.x, kMinPieceSide) * std::max(world.y, kMinPieceSide) *
                                                     std::max(world.z, kMinPieceSide)});
  }
  if (parts.empty() || maxPieces <= 0) return out;
  // With more renderers than pieces allowed, the biggest ones break (one piece each).
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.volume > b.volume; });
  if (parts.size() > static_cast<size_t>(maxPieces)) parts.resize(static_cast<size_t>(maxPieces));
  const double share = static_cast<double>(maxPieces) / static_cast<double>(parts.size());
  // With 64 pieces for 2 parts the share is 32, whose cube root is about 3.17, so n is 3 and 54
  // pieces result. The small addition keeps a root such as 3 from being floored to 2 when it comes
  // out a hair low. Rounding down, after the cut to at most maxPieces parts, keeps the total
  // within the limit.
  const int n = std::clamp(static_cast<int>(std::floor(std::cbrt(share) + 1e-9)), 1, std::max(1, perAxis));

  out.reserve(parts.size() * static_cast<size_t>(n * n * n));
  for (const Part& p : parts) {
    Transform& t = p.renderer->transform();
    const glm::vec3 extent = p.localMax - p.localMin;
    glm::vec3 size = glm::abs(extent * t.LossyScale()) / static_cast<float>(n);
    size = glm::max(size, glm::vec3(kMinPieceSide));
    const glm::quat rotation = t.Rotation();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
          // The middle of the cell as a fraction of the box: with n = 2 the two positions along an
          // axis are 0.25 and 0.75.
          const glm::vec3 cell = (glm::vec3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) + 0.5f) /
                                 static_cast<float>(n);
          PieceSpec spec;
          spec.center = t.TransformPoint(p.localMin + cell * extent);
          spec.rotation = rotation;
          spec.size = size;
          spec.color = p.renderer->Drawn().color;
          out.push_back(spec);
        }
      }
    }
  }
  return out;
}

void DestructionController::OnCreated() { FillPool(); }

void DestructionController::OnDestroyed() {
  // The root is created without a parent, so it has to be destroyed explicitly, unless its own
  // destruction has already begun.
  if (GameObject* root = pool_->root.Get(); root && !root->IsBeingDestroyed()) Destroy(root);
  pool_->pieces.clear();
}

void DestructionController::FillPool() {
  Scene* scene = gameObject().scene();
  if (!scene) return;
  // The pieces live under the root, so when it is gone the whole list is dropped and rebuilt.
  if (!pool_->root) {
    pool_->pieces.clear();
    pool_->root = scene->Create(gameObject().name + " Pieces");
  }
  // Drops pieces someone else destroyed, then tops the pool up.
  std::erase_if(pool_->pieces, [](const Piece& p) { return !p.object; });
  // The pool only grows towards this number; lowering poolSize later removes nothing.
  const size_t wanted = static_cast<size_t>(std::max(poolSize, 1));
  while (pool_->pieces.size() < wanted) {
    GameObject* o = scene->Create("Piece " + std::to_string(pool_->pieces.size() + 1), pool_->root.Get());
    o->SetActive(false);  // components join while inactive: no hooks until used
    o->layer = pieceLayer;
    Piece piece;
    piece.object = o;
    piece.renderer = o->AddComponent<MeshRenderer>();
    piece.renderer->mesh = MeshKind::Box;
    piece.collider = o->AddComponent<BoxCollider>();
    piece.body = o->AddComponent<Rigidbody>();
    pool_->pieces.push_back(std::move(piece));
  }
}

// An idle piece is preferred. Failing that, the piece from the earliest explosion is taken back,
// and among equals the one with the greatest age. Null means every usable piece already belongs to
// the current explosion.
DestructionController::Piece* DestructionController::TakePiece() {
  Piece* oldest = nullptr;
  for (Piece& p : pool_->pieces) {
    if (!p.object) continue;
    if (p.phase == Phase::Idle) return &p;
    if (p.order == pool_->explosions) continue;  // already part of this explosion
    if (!oldest || p.order < oldest->order || (p.order == oldest->order && p.age > oldest->age)) oldest = &p;
  }
  if (oldest) Release(*oldest);
  return oldest;
}

// True means the target was hidden, not that pieces flew: one without enabled renderers just
// disappears. It is deactivated, not destroyed.
bool DestructionController::Explode(GameObject* target) {
  if (!target || target->IsBeingDestroyed() || !target->activeInHierarchy()) return false;
  if (UnderRoot(*target, pool_->root.Get())) return false;  // our own pieces do not break again
  std::vector<PieceSpec> specs = PlanPieces(*target, piecesPerAxis, maxPiecesPerObject);
  // Hidden before the pieces appear, so they do not spawn inside its collider.
  target->SetActive(false);
  if (specs.empty()) return true;
  if (!pool_->root || pool_->pieces.size() < static_cast<size_t>(std::max(poolSize, 1))) FillPool();
  // Raised before any piece is taken, so pieces of earlier explosions can be recycled while those
  // launched below carry the new number and are left alone.
  ++pool_->explosions;
  glm::vec3 origin(0.0f);
  for (const PieceSpec& s : specs) origin += s.center;
  // The plain average of the piece centres, from which all pieces are pushed outwards.
  origin /= static_cast<float>(specs.size());
  for (const PieceSpec& s : specs) {
    Piece* piece = TakePiece();
    // Nothing is left to take for this explosion, so the remaining pieces are skipped: a pool of
    // 10 shows 10 of 27.
    if (!piece) break;
    Launch(*piece, s, origin);
  }
  return true;
}

// Everything a previous use may have changed is set again here, and the piece is activated last so
// that it appears with its final pose, size and speed.
void DestructionController::Launch(Piece& piece, const PieceSpec& spec, const glm::vec3& origin) {
  GameObject& o = *piece.object;
  piece.phase = Phase::Flying;
  piece.age = 0;
  piece.order = pool_->explosions;
  piece.color = spec.color;
  o.layer = pieceLayer;
  o.transform().SetPositionAndRotation(spec.center, spec.rotation);
  // A hair smaller than its cell, so neighbours start apart instead of in a heap of contacts.
  piece.size = spec.size * kSpawnShrink;
  o.transform().SetLocalScale(piece.size);
  if (MeshRenderer* r = piece.renderer.Get()) r->material.color = spec.color;
  Rigidbody* rb = piece.body.Get();
  if (rb) {
    // Mass follows the shrunken size: a 0.5 cell has sides of 0.45 and a volume of about 0.091.
    // The minimum keeps slivers from becoming nearly weightless.
    rb->mass = std::max(minPieceMass, pieceDensity * piece.size.x * piece.size.y * piece.size.z);
    rb->drag = pieceDrag;
    rb->angularDrag = pieceAngularDrag;
    rb->isKinematic = false;
    rb->useGravity = true;
    glm::vec3 out = spec.center - origin;
    const float len = glm::length(out);
    out = len > 1e-3f ? out / len : glm::vec3(0, 1, 0);  // the middle piece goes straight up
    // The vertical part runs from 0 to 1, so with a positive randomSpeed the jitter never pushes a
    // piece down.
    const glm::vec3 jitter(Random::Range(-1.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    // Set while the piece is still inactive: the body starts with them when it is built.
    rb->SetVelocity(out * explosionSpeed + glm::vec3(0, upwardSpeed, 0) + jitter * randomSpeed);
    rb->SetAngularVelocity(glm::vec3(Random::Range(-spinSpeed, spinSpeed), Random::Range(-spinSpeed, spinSpeed),
                                     Random::Range(-spinSpeed, spinSpeed)));
  }
  o.SetActive(true);
}

void DestructionController::StartFade(Piece& piece) {
  piece.phase = Phase::Fading;
  // The age starts over because OnFrame measures it against fadeTime from here on.
  piece.age = 0;
  // The collider goes first, so the body does not leave it behind as scenery.
  if (BoxCollider* c = piece.collider.Get()) c->SetEnabled(false);
  if (Rigidbody* rb = piece.body.Get()) rb->SetEnabled(false);
}

// Colour and scale keep their faded values; Launch overwrites both at the next use.
void DestructionController::Release(Piece& piece) {
  piece.phase = Phase::Idle;
  piece.age = 0;
  if (GameObject* o = piece.object.Get()) o->SetActive(false);
  // Re-enabled while inactive: they come back to life with the next use.
  if (BoxCollider* c = piece.collider.Get()) c->SetEnabled(true);
  if (Rigidbody* rb = piece.body.Get()) rb->SetEnabled(true);
}

void DestructionController::OnFrame() {
  const float dt = Time::DeltaTime();
  for (Piece& p : pool_->pieces) {
    if (p.phase == Phase::Idle) continue;
    if (!p.object) {
      // The empty entry stays in the list, where TakePiece passes over it until FillPool removes
      // it.
      p.phase = Phase::Idle;
      continue;
    }
    p.age += dt;
    if (p.phase == Phase::Flying) {
      if (p.age >= pieceLifetime) StartFade(p);
      continue;
    }
    // With fadeTime 2, an age of 0.5 leaves 0.75. A fadeTime of 0 or less skips the division and
    // releases the piece at once.
    const float left = fadeTime > 0 ? 1.0f - p.age / fadeTime : 0.0f;
    if (left <= 0) {
      Release(p);
      continue;
    }
    if (MeshRenderer* r = p.renderer.Get()) {
      // Starts from the stored colour and size each frame; scaling the current values instead
      // would compound and fade ever faster.
      r->material.color = p.color;
      r->material.color.a = p.color.a * left;
    }
    p.object->transform().SetLocalScale(p.size * left);
  }
}

size_t DestructionController::ActivePieceCount() const {
  size_t n = 0;
  // Fading pieces count as active too, since they are still visible.
  for (const Piece& p : pool_->pieces) n += (p.phase != Phase::Idle && p.object) ? 1 : 0;
  return n;
}

std::vector<GameObject*> DestructionController::PoolObjects() const {
  std::vector<GameObject*> out;
  for (const Piece& p : pool_->pieces) {
    if (GameObject* o = p.object.Get()) out.push_back(o);
  }
  return out;
}

}  // namespace tarvelo
