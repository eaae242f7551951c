/*
 * Breaks crates built in code through a DestructionController and checks the pieces that come out,
 * from the plan of sizes and colours to the flight, the fade and the return to the pool. The plan
 * tests call the static PlanPieces and step no frames. The others build a small scene, run one
 * frame before the first explosion so that the controller is live, then call Explode and step
 * fixed frames while they read the pool. What Explode returns, the count of active pieces and the
 * active flags of the pool's objects should tell the same story.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "kits/destruction/DestructionController.h"

namespace tarvelo {
namespace {

// Fifty frames a second; a span given to Seconds is turned into a whole number of these.
constexpr double kFrame = 1.0 / 50.0;

// Adding 0.5 before the cast rounds to the nearest frame, so a quotient that lands just under a
// whole number loses no frame: 3.6 s gives 180 frames, 0.7 s gives 35.
void Seconds(double s) {
  for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) Runtime::Frame(kFrame);
}

// The box is 1 high and centred at -0.5, which puts its top at y = 0; the height checks on resting
// pieces count on that.
GameObject* Ground() {
  GameObject* g = CreateObject("Ground");
  g->transform().SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->size = {200, 1, 200};
  return g;
}

// The size is carried by the local scale alone, while renderer and collider keep their defaults.
// There is no Rigidbody, so a crate hangs where it is put.
GameObject* Crate(const std::string& name, const glm::vec3& at, const glm::vec3& scale, Color color) {
  GameObject* c = CreateObject(name);
  c->transform().SetPosition(at);
  c->transform().SetLocalScale(scale);
  c->AddComponent<MeshRenderer>()->material.color = color;
  c->AddComponent<BoxCollider>();
  return c;
}

// The object is inactive while poolSize is written, so the controller first goes live with the
// caller's value.
DestructionController* Controller(int poolSize) {
  GameObject* o = CreateObject("Exploder");
  o->SetActive(false);  // settings first, as a scene file sets them
  auto* d = o->AddComponent<DestructionController>();
  d->poolSize = poolSize;
  o->SetActive(true);
  return d;
}

// Members are initialised in the order they are declared: ground, controller, crate. The default
// pool of 81 holds exactly three crates of 27 pieces.
struct Scene3 {
  explicit Scene3(int poolSize = 81) : boom(Controller(poolSize)) {}
  GameObject* ground = Ground();
  DestructionController* boom;
  GameObject* crate = Crate("Crate", {0, 1.5f, 0}, {1.5f, 1.5f, 1.5f}, Color(0.8f, 0.4f, 0.1f));
};

// A piece counts as in use while its own active flag is set. The list is a snapshot, so tests ask
// for it again after stepping frames.
std::vector<GameObject*> InUse(const DestructionController& d) {
  std::vector<GameObject*> out;
  for (GameObject* o : d.PoolObjects()) {
    if (o->activeSelf()) out.push_back(o);
  }
  return out;
}

// The plank is turned a quarter about y, so pieces laid along the world axes instead of its own
// would fail. Three per axis over 3 x 0.6 x 1.2 gives pieces of 1 x 0.2 x 0.4.
TEST(DestructionPlan, PiecesTileTheRenderBoundsInTheRendererColour) {
  GameObject* o = Crate("Plank", {10, 2, -3}, {3, 0.6f, 1.2f}, Color(0.2f, 0.5f, 0.9f, 0.75f));
  o->transform().SetEulerAngles({0, 90, 0});
  const auto pieces = DestructionController::PlanPieces(*o, 3, 27);
  ASSERT_EQ(pieces.size(), 27u);
  // The extremes start far outside any piece, so that the first one replaces both.
  glm::vec3 lo(1e9f), hi(-1e9f), sum(0.0f);
  for (const PieceSpec& p : pieces) {
    EXPECT_NEAR(p.size.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.size.y, 0.2f, 1e-4f);
    EXPECT_NEAR(p.size.z, 0.4f, 1e-4f);
    EXPECT_EQ(p.color, Color(0.2f, 0.5f, 0.9f, 0.75f));
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(glm::abs(glm::dot(p.rotation, o->transform().Rotation())), 1.0f, 1e-5f);
    // In the plank's own axes every piece sits inside its bounds.
    const glm::vec3 local = glm::inverse(o->transform().Rotation()) * (p.center - glm::vec3(10, 2, -3));
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
    sum += p.center;
  }
  // These are centres, half a piece in from the faces: 1.5 - 0.5 = 1 along x, 0.3 - 0.1 = 0.2
  // along y, 0.6 - 0.2 = 0.4 along z.
  EXPECT_NEAR(lo.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hi.x, 1.0f, 1e-4f);
  EXPECT_NEAR(lo.y, -0.2f, 1e-4f);
  EXPECT_NEAR(hi.z, 0.4f, 1e-4f);
  const glm::vec3 mean = sum / 27.0f;
  EXPECT_NEAR(glm::length(mean - glm::vec3(10, 2, -3)), 0.0f, 1e-4f);
}

TEST(DestructionPlan, ManyRenderersShareThePieceBudget) {
  GameObject* root = CreateObject("Stack");
  for (int i = 0; i < 3; ++i) {
    GameObject* part = Crate("Box" + std::to_string(i), {0, static_cast<float>(i), 0}, {1, 1, 1}, Color(0.1f * i, 0, 0));
    part->transform().SetParent(&root->transform());
  }
  // An inactive part must take no share: were it counted, the case of one piece per axis would
  // give 4 instead of 3.
  GameObject* hidden = Crate("Hidden", {0, 5, 0}, {1, 1, 1}, Color());
  hidden->transform().SetParent(&root->transform());
  hidden->SetActive(false);

  // With 27 for three renderers each may have 9, which holds 2 x 2 x 2 = 8 but not 3 x 3 x 3.
  struct Case {
    int perAxis, budget;
    size_t expected;
  };
  // 3 renderers: a budget of 27 allows 2 per side each (24); 8 only one piece each; 2 takes
  // the two biggest.
  for (const Case c : {Case{3, 27, 24}, Case{3, 8, 3}, Case{1, 100, 3}, Case{3, 2, 2}, Case{3, 0, 0}}) {
    EXPECT_EQ(DestructionController::PlanPieces(*root, c.perAxis, c.budget).size(), c.expected)
        << c.perAxis << " per axis, budget " << c.budget;
  }
  // The boxes keep their own active flags here; they are hidden only through their parent.
  root->SetActive(false);
  EXPECT_TRUE(DestructionController::PlanPieces(*root, 3, 27).empty());
}

TEST(Destruction, PiecesFlyOutwardSettleFadeAndAreGone) {
  // A fixed seed makes any random scatter the same on each run.
  Random::Seed(7);
  Scene3 s;
  // Time since the explosion at the checks below: 0.02 s, then 3.62 s, 4.52 s and 5.22 s. With a
  // lifetime of 4 and a fade of 1, these fall at the start, before the fade, midway through it and
  // after its end.
  s.boom->pieceLifetime = 4.0f;
  s.boom->fadeTime = 1.0f;
  Runtime::Frame(kFrame);
  const size_t poolBefore = s.boom->PoolObjects().size();

  ASSERT_TRUE(s.boom->Explode(s.crate));
  EXPECT_FALSE(s.crate->activeSelf());
  EXPECT_EQ(s.boom->ActivePieceCount(), 27u);
  const glm::vec3 centre(0, 1.5f, 0);
  Runtime::Frame(kFrame);
  int outward = 0;
  for (GameObject* o : InUse(*s.boom)) {
    const glm::vec3 v = o->GetComponent<Rigidbody>()->velocity();
    const glm::vec3 off = o->transform().Position() - centre;
    // The middle one of the 27 starts at the crate's centre and has no outward direction to test;
    // its nearest neighbours start 0.5 away.
    if (glm::length(off) < 0.1f) {
      EXPECT_GT(v.y, 0.0f) << "the middle piece goes up";
      continue;
    }
    EXPECT_GT(glm::dot(v, glm::normalize(off)), 2.0f) << o->transform().Position().x;
    ++outward;
  }
  EXPECT_EQ(outward, 26);

  Seconds(3.6);  // well inside the lifetime: at rest on the ground
  ASSERT_EQ(InUse(*s.boom).size(), 27u);
  for (GameObject* o : InUse(*s.boom)) {
    EXPECT_LT(glm::length(o->GetComponent<Rigidbody>()->velocity()), 0.3f);
    EXPECT_GT(o->transform().Position().y, 0.0f);
    // A piece is 0.5 high, so one lying flat has its centre at about 0.25; the limit leaves room
    // for one resting on another.
    EXPECT_LT(o->transform().Position().y, 1.0f);
  }

  Seconds(0.9);  // about half way through the fade
  for (GameObject* o : InUse(*s.boom)) {
    const auto* r = o->GetComponent<MeshRenderer>();
    EXPECT_GT(r->material.color.a, 0.2f);
    EXPECT_LT(r->material.color.a, 0.8f);
    // 0.5 is the full edge, 1.5 / 3; a fading piece must have shrunk below four fifths of it.
    EXPECT_LT(o->transform().LocalScale().x, 0.5f * 0.8f);
    EXPECT_FALSE(o->GetComponent<BoxCollider>()->isActiveAndEnabled()) << "fading pieces are out of the physics";
  }

  Seconds(0.7);
  EXPECT_EQ(s.boom->ActivePieceCount(), 0u);
  EXPECT_TRUE(InUse(*s.boom).empty());
  EXPECT_EQ(s.boom->PoolObjects().size(), poolBefore) << "the pool is reused, not grown";
  EXPECT_FALSE(s.crate->activeSelf());
}

TEST(Destruction, RepeatedAndMissingTargetsAreSafe) {
  Scene3 s;
  Runtime::Frame(kFrame);
  EXPECT_FALSE(s.boom->Explode(nullptr));
  ASSERT_TRUE(s.boom->Explode(s.crate));
  EXPECT_FALSE(s.boom->Explode(s.crate)) << "already hidden";
  EXPECT_EQ(s.boom->ActivePieceCount(), 27u);

  // Destroyed in the same frame: it still breaks, and its end at the frame's end leaves the
  // pieces alone; once gone, its handle reads empty and exploding that is a no-op.
  Handle<GameObject> doomed = Crate("Doomed", {5, 1, 0}, {1, 1, 1}, Color());
  Destroy(doomed.Get());
  EXPECT_TRUE(s.boom->Explode(doomed.Get()));
  Runtime::Frame(kFrame);
  EXPECT_FALSE(doomed);
  EXPECT_FALSE(s.boom->Explode(doomed.Get()));
  EXPECT_EQ(s.boom->ActivePieceCount(), 54u);

  // The pieces themselves do not break again.
  EXPECT_FALSE(s.boom->Explode(InUse(*s.boom).front()));
  EXPECT_EQ(s.boom->ActivePieceCount(), 54u);

  // Shown again (as a mission restart does), the crate breaks again.
  s.crate->SetActive(true);
  // Two crates have taken 54 of the 81 pieces, so this third one just fits.
  EXPECT_TRUE(s.boom->Explode(s.crate));
}

// The first crate takes 27 of 30 and leaves 3 free, so the second has to take back 24 pieces still
// in flight.
TEST(Destruction, AFullPoolTakesBackTheOldestPieces) {
  Scene3 s(30);
  Runtime::Frame(kFrame);
  GameObject* second = Crate("Second", {6, 1.5f, 0}, {1, 1, 1}, Color(0, 1, 0));
  ASSERT_TRUE(s.boom->Explode(s.crate));
  Seconds(0.5);
  ASSERT_TRUE(s.boom->Explode(second));
  EXPECT_EQ(s.boom->PoolObjects().size(), 30u);
  EXPECT_EQ(s.boom->ActivePieceCount(), 30u);
  // All 27 of the second crate fly; 3 of the first are left.
  int green = 0;
  for (GameObject* o : InUse(*s.boom)) green += o->GetComponent<MeshRenderer>()->material.color == Color(0, 1, 0) ? 1 : 0;
  EXPECT_EQ(green, 27);
}

// A crate that breaks when something enters its trigger, as the game's boxes do: the explosion
// then happens inside the contact dispatch, when new bodies cannot be built at once.
class BreakOnTouch : public Component {
  TARVELO_COMPONENT(BreakOnTouch)
 public:
  // Has to be set before anything can enter the trigger, since the callback uses it unchecked.
  DestructionController* boom = nullptr;
  void OnTriggerEnter(Collider&) override { boom->Explode(&gameObject()); }
};

TEST(Destruction, ExplodingFromAContactStillScattersThePieces) {
  Scene3 s;
  s.crate->GetComponent<BoxCollider>()->isTrigger = true;
  s.crate->AddComponent<BreakOnTouch>()->boom = s.boom;
  GameObject* ball = CreateObject("Ball");
  ball->transform().SetPosition({0, 1.5f, -3});
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 0, 10});
  // The crate's near face is 2.25 m from the ball's centre, and at 0.2 m a frame that is reached
  // within 12 of these 15 frames.
  Seconds(0.3);
  ASSERT_FALSE(s.crate->activeSelf());
  Runtime::Frame(kFrame);
  int moving = 0;
  for (GameObject* o : InUse(*s.boom)) moving += glm::length(o->GetComponent<Rigidbody>()->velocity()) > 2.0f ? 1 : 0;
  // One piece is let off, as the middle one has no outward push.
  EXPECT_GE(moving, 26);
}

TEST(Destruction, SceneDataAndBindings) {
  const TypeInfo* info = Registry::Find("DestructionController");
  ASSERT_NE(info, nullptr);
  void* self = nullptr;
  // Scene data refers to these fields by name, so renaming one breaks the scenes that set it.
  for (const char* field : {"piecesPerAxis", "poolSize", "pieceLifetime", "fadeTime", "explosionSpeed"}) {
    EXPECT_NE(info->FindField(field, self), nullptr) << field;
  }
  Scene3 s;
  Runtime::Frame(kFrame);
  std::string error;
  // The argument is plain text; that the crate is hidden afterwards shows it was resolved to the
  // object of that name.
  ASSERT_TRUE(InvokeOperationFromText(s.boom->gameObject(), "DestructionController", "Explode", "Crate", &error)) << error;
  EXPECT_FALSE(s.crate->activeSelf());
  EXPECT_GT(s.boom->ActivePieceCount(), 0u);
}

TEST(Destruction, ControllerGoneWhilePiecesFly) {
  Scene3 s;
  Runtime::Frame(kFrame);
  ASSERT_TRUE(s.boom->Explode(s.crate));
  // Handles rather than pointers, because the objects are about to be destroyed and a handle can
  // still be asked. The whole pool is taken, idle pieces included.
  std::vector<Handle<GameObject>> pieces;
  for (GameObject* o : s.boom->PoolObjects()) pieces.emplace_back(o);
  Destroy(&s.boom->gameObject());
  Seconds(0.2);
  for (auto& h : pieces) EXPECT_FALSE(h) << "the pool goes with its controller";
  // Nothing is checked after this; stepping on would bring out anything that still used the
  // destroyed pieces.
  Seconds(0.5);
}

}  // namespace
}  // namespace tarvelo
