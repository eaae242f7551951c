#pragma once
// Breaks objects into physics pieces. One controller lives in a scene; whoever wants something
// broken finds it (FindObjectOfType<DestructionController>()) and calls Explode.
//
// An explosion hides the object and puts in its place boxes cut from the render bounds of each of
// its mesh renderers (a grid of piecesPerAxis per side, each piece in its renderer's colour).
// The pieces fly away from the object's centre, tumble and settle under physics for
// pieceLifetime seconds, then fade (colour alpha and size go to zero, physics off) for fadeTime
// seconds and return to the pool.
//
// The pieces are pooled: poolSize objects with their renderer, collider and body are made when
// the controller is created, so an explosion only activates objects and never allocates. When
// every piece is in use, the oldest pieces are taken back for the new explosion.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/Color.h"

namespace tarvelo {

class BoxCollider;
class MeshRenderer;
class Rigidbody;

// One piece an explosion will make, in world space.
struct PieceSpec {
  glm::vec3 center{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 size{1.0f};
  Color color;
};

class DestructionController : public Component {
  TARVELO_COMPONENT(DestructionController)
 public:
  int piecesPerAxis = 3;          // grid cuts per side of each renderer's bounds
  int maxPiecesPerObject = 27;    // an object with many renderers gets coarser grids
  int poolSize = 81;              // pieces made up front (three whole explosions at once)
  float explosionSpeed = 6.0f;    // m/s outward from the centre
  float upwardSpeed = 2.5f;       // m/s added upward, so pieces arc instead of sliding
  float randomSpeed = 1.5f;       // m/s of random spread on each piece
  float spinSpeed = 8.0f;         // rad/s of random tumble at most
  float pieceLifetime = 3.0f;     // seconds of physics before fading
  float fadeTime = 1.0f;          // seconds of fading, then the piece is gone
  float pieceDensity = 150.0f;    // kg per cubic metre (light crate wood)
  float minPieceMass = 0.2f;
  float pieceDrag = 0.1f;
  float pieceAngularDrag = 0.4f;
  int pieceLayer = 0;

  // Hides `target` and scatters its pieces. False (and nothing happens) when the object is
  // missing, already hidden or being destroyed, or has no active mesh renderer.
  bool Explode(GameObject* target);
  void ExplodeObject(GameObject* target) { Explode(target); }  // the bindable form

  // The pieces an explosion of `target` would make now (empty when it has no active renderer).
  static std::vector<PieceSpec> PlanPieces(GameObject& target, int perAxis, int maxPieces);

  // Pieces in flight or fading.
  size_t ActivePieceCount() const;
  // Objects of the pool, in use or not (for tests and diagnostics).
  std::vector<GameObject*> PoolObjects() const;

  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  enum class Phase { Idle, Flying, Fading };
  struct Piece {
    Handle<GameObject> object;
    Handle<MeshRenderer> renderer;
    Handle<Rigidbody> body;
    Handle<BoxCollider> collider;
    Phase phase = Phase::Idle;
    float age = 0;
    uint64_t order = 0;  // explosion count when taken, to find the oldest
    Color color;
    glm::vec3 size{1.0f};
  };

  void FillPool();
  Piece* TakePiece();
  void Launch(Piece& piece, const PieceSpec& spec, const glm::vec3& origin);
  void StartFade(Piece& piece);
  void Release(Piece& piece);

  // A copy of the controller carries the settings only; it makes a pool of its own.
  struct Pool {
    Handle<GameObject> root;
    std::vector<Piece> pieces;
    uint64_t explosions = 0;
  };
  Fresh<Pool> pool_;
};

}  // namespace tarvelo
