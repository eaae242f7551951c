// Culling and batching of what a camera draws, without GL.
#include <gtest/gtest.h>

#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/Content.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Text3D.h"

namespace tarvelo {
namespace {

// Adds a renderer on a new object and returns it, so a test can go on changing its fields or reach
// the object through it. Scale is the same on the three axes; an alpha below 1 is what makes a
// surface transparent in these tests.
MeshRenderer* Put(const glm::vec3& at, MeshKind mesh = MeshKind::Box, TextureKind texture = TextureKind::None,
                  float alpha = 1, float scale = 1) {
  GameObject* o = CreateObject("Thing");
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(glm::vec3(scale));
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material.texture = texture;
  r->material.color.a = alpha;
  return r;
}

// A camera at the origin looking down +Z with a 60 degree view, 16:9, 0.3..100.
Camera* LookForward() {
  // The screen size is shared by the cameras and gives the 16:9 shape, so it is set here rather
  // than left to whatever ran before.
  Camera::SetScreenSize(1280, 720);
  GameObject* o = CreateObject("Camera");
  auto* c = o->AddComponent<Camera>();
  c->farClipPlane = 100;
  return c;
}

// Counts objects rather than batches, for tests where the grouping does not matter.
size_t Instances(const std::vector<DrawBatch>& batches) {
  size_t n = 0;
  for (const DrawBatch& b : batches) n += b.instances.size();
  return n;
}

TEST(RenderQueue, CullsWhatLiesOutsideTheViewVolume) {
  Camera* camera = LookForward();
  struct Case {
    glm::vec3 at;
    float scale;
    bool seen;
    const char* why;
  };
  // At depth 10 the view reaches 10 tan 30° = 5.8 up and 5.8 x 16/9 = 10.3 sideways. A unit box at
  // x = 12 ends at 11.5 and is out, but scaled by 8 it starts at 8 and is in. At z = 100.4 the box
  // begins at 99.9, just before the far plane at 100.
  const Case cases[] = {
      {{0, 0, 10}, 1, true, "straight ahead"},
      {{0, 0, -10}, 1, false, "behind"},
      {{0, 0, 150}, 1, false, "beyond the far plane"},
      {{0, 0, 100.4f}, 1, true, "its bounds reach back over the far plane"},
      {{40, 0, 10}, 1, false, "far to the right"},
      {{0, 30, 10}, 1, false, "far above (vertical view is 60 degrees)"},
      {{12, 0, 10}, 8, true, "a large box whose centre is outside but whose bounds reach in"},
      {{0, 0, 0.1f}, 1, true, "around the eye, crossing the near plane"},
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    // The reset drops the last case's objects along with its camera, so a new one is needed before
    // anything is built.
    camera = LookForward();
    Put(c.at, MeshKind::Box, TextureKind::None, 1, c.scale);
    RenderQueue q;
    q.Build(*camera);
    EXPECT_EQ(q.Stats().drawn, c.seen ? 1u : 0u) << c.why;
    // An object out of view has to be counted as culled, not merely be missing from the drawn
    // ones.
    EXPECT_EQ(q.Stats().culled, c.seen ? 0u : 1u) << c.why;
  }
}

TEST(RenderQueue, FollowsTheCameraTurning) {
  Camera* camera = LookForward();
  Put({10, 0, 0});
  RenderQueue q;
  q.Build(*camera);
  EXPECT_EQ(q.Stats().drawn, 0u);
  camera->transform().SetLocalEulerAngles({0, 90, 0});  // yaw +90 turns forward to the right (+X)
  // Building again on the same queue starts afresh from the camera's present transform.
  q.Build(*camera);
  EXPECT_EQ(q.Stats().drawn, 1u);
}

TEST(RenderQueue, GroupsOneBatchPerMeshAndTexture) {
  Camera* camera = LookForward();
  for (int i = 0; i < 10; ++i) Put({static_cast<float>(i % 5) - 2, 0, 10 + static_cast<float>(i)}, MeshKind::Box);
  for (int i = 0; i < 4; ++i) Put({0, 1, 12 + static_cast<float>(i)}, MeshKind::Box, TextureKind::Checker);
  // At depths 15 to 17 these cover 1.73 x 0.5 / 15 = 0.058 down to 0.051 of the half-height, close
  // enough to share one level of detail. A batch has a single level, so a difference would split
  // it.
  for (int i = 0; i < 3; ++i) Put({1, 0, 15 + static_cast<float>(i)}, MeshKind::Sphere);
  Put({0, 0, -20}, MeshKind::Wheel);  // culled: no batch for it
  RenderQueue q;
  q.Build(*camera);
  ASSERT_EQ(q.Opaque().size(), 3u);
  EXPECT_EQ(q.Stats().batches, 3u);
  EXPECT_EQ(q.Stats().drawn, 17u);
  EXPECT_EQ(q.Stats().culled, 1u);
  // The totals above would not show an object that landed in the wrong batch, so each instance is
  // held against its batch's mesh and texture.
  for (const DrawBatch& b : q.Opaque()) {
    for (const DrawInstance& i : b.instances) {
      EXPECT_EQ(i.renderer->mesh, b.mesh);
      EXPECT_EQ(i.renderer->material.texture, b.texture);
    }
    const size_t want = b.mesh == MeshKind::Sphere ? 3u : b.texture == TextureKind::Checker ? 4u : 10u;
    EXPECT_EQ(b.instances.size(), want);
  }
}

TEST(RenderQueue, RoundMeshesTakeFewerSegmentsAsTheyShrinkOnScreen) {
  // The camera's focal length is 1.73 (60 degrees): a sphere of radius r at depth d covers
  // 1.73 r / d of the half-height.
  Camera* camera = LookForward();
  Put({0, 0, 5}, MeshKind::Sphere)->gameObject().name = "Near";                           // 0.17
  Put({1, 0, 60}, MeshKind::Sphere, TextureKind::None, 1, 6)->gameObject().name = "Large";  // 0.087
  Put({0, 0, 60}, MeshKind::Sphere)->gameObject().name = "Far";                            // 0.014
  Put({0, 0, 60}, MeshKind::Box);  // a box has a single form
  // The detail of each sphere drawn, by name.
  auto details = [](const RenderQueue& q) {
    // Each sphere has its own name, so none overwrites another's entry. The box is left out of the
    // map and only checked for detail 0.
    std::map<std::string, int> out;
    for (const DrawBatch& b : q.Opaque()) {
      if (!IsRound(b.mesh)) {
        EXPECT_EQ(b.detail, 0);
      }
      for (const DrawInstance& i : b.instances) {
        if (i.renderer->mesh == MeshKind::Sphere) out[i.renderer->gameObject().name] = b.detail;
      }
    }
    return out;
  };
  RenderQueue q;
  q.Build(*camera);
  // Higher numbers mean fewer segments. "Large" and "Far" stand at the same depth, so size on
  // screen decides, not distance: 1.73 x 3 / 60 = 0.087 against 1.73 x 0.5 / 60 = 0.014.
  EXPECT_EQ(details(q), (std::map<std::string, int>{{"Near", 0}, {"Large", 1}, {"Far", 2}}));

  // Looking straight down from 60 m: the measure follows the projection, not the view's tilt.
  camera->transform().SetLocalPosition({0, 60, 60});
  camera->transform().SetLocalEulerAngles({90, 0, 0});
  q.Build(*camera);
  // "Near" is not asked for: it lies 55 to the side of the point looked at, while the view reaches
  // only 60 tan 30° = 34.6 there, so it is culled. The other two are again 60 away and keep their
  // levels.
  const auto above = details(q);
  EXPECT_EQ(above.at("Far"), 2);
  EXPECT_EQ(above.at("Large"), 1);
}

TEST(RenderQueue, OpaqueBatchesRunNearToFarWithGroundPlanesLast) {
  Camera* camera = LookForward();
  Put({0, 0, 30}, MeshKind::Plane);
  Put({0, 0, 25});
  Put({0, 0, 8});
  Put({0, 0, 16});
  // Added last but nearest, so the order in which objects are made cannot give the expected
  // result.
  Put({0, 0, 5}, MeshKind::Sphere);
  RenderQueue q;
  q.Build(*camera);
  ASSERT_EQ(q.Opaque().size(), 3u);
  EXPECT_EQ(q.Opaque().back().mesh, MeshKind::Plane);
  // The batch with the nearest instance first, though its mesh came second.
  EXPECT_EQ(q.Opaque().front().mesh, MeshKind::Sphere);
  for (const DrawBatch& b : q.Opaque()) {
    // The order holds inside a batch too: the boxes added at 25, 8 and 16 must come out as 8, 16,
    // 25. Near surfaces drawn first let the depth test reject what they hide.
    for (size_t i = 1; i < b.instances.size(); ++i) EXPECT_LE(b.instances[i - 1].depth, b.instances[i].depth);
  }
}

// Ground laid in layers (grass, roads over it, a pavement over the roads' edges) is drawn from
// the top layer down, whatever its distance, so the layers below are not shaded where covered.
TEST(RenderQueue, GroundPlanesRunFromTheTopLayerDown) {
  Camera* camera = LookForward();
  // From height 10, tilted 30 degrees down with 30 degrees of view to either side, the camera sees
  // the ground from 10 / tan 60° = 5.8 ahead up to the horizon, which takes in the distances used
  // below.
  camera->transform().SetLocalPosition({0, 10, 0});
  camera->transform().SetLocalEulerAngles({30, 0, 0});
  // Height and distance rise together here, from the grass at 10 to the pavement at 40, so sorting
  // the planes near to far would give exactly the reverse of what is expected.
  Put({0, 0.00f, 10}, MeshKind::Plane, TextureKind::Grass, 1, 20);
  Put({0, 0.02f, 12}, MeshKind::Plane, TextureKind::Asphalt, 1, 8);
  Put({0, 0.03f, 30}, MeshKind::Plane, TextureKind::Asphalt, 1, 8);
  Put({4, 0.04f, 40}, MeshKind::Plane, TextureKind::Pavement, 1, 8);
  Put({0, 1, 40});
  RenderQueue q;
  q.Build(*camera);
  std::vector<float> heights;
  std::vector<TextureKind> textures;
  for (const DrawBatch& b : q.Opaque()) {
    if (b.mesh != MeshKind::Plane) {
      // The box stands at 40, farther than most of the ground, and still has to come before the
      // first plane.
      EXPECT_TRUE(textures.empty()) << "a standing thing after the ground";
      continue;
    }
    textures.push_back(b.texture);
    // glm matrices are indexed by column first: column 3 is the translation and row 1 its y.
    for (const DrawInstance& i : b.instances) heights.push_back(i.model[3][1]);
  }
  // The two asphalt planes share a batch and are ordered inside it as well, 0.03 before 0.02, so
  // the heights fall without a break across the batches.
  EXPECT_EQ(textures, (std::vector<TextureKind>{TextureKind::Pavement, TextureKind::Asphalt, TextureKind::Grass}));
  EXPECT_EQ(heights, (std::vector<float>{0.04f, 0.03f, 0.02f, 0.00f}));
}

TEST(RenderQueue, TransparentSurfacesComeApartBackToFront) {
  Camera* camera = LookForward();
  Put({0, 0, 10}, MeshKind::Box, TextureKind::None, 0.5f);
  Put({0, 0, 30}, MeshKind::Box, TextureKind::None, 0.5f);
  Put({0, 0, 20}, MeshKind::Sphere, TextureKind::None, 0.5f);
  Put({0, 0, 40}, MeshKind::Box, TextureKind::None, 0.5f);
  Put({0, 0, 15}, MeshKind::Box);  // opaque
  RenderQueue q;
  q.Build(*camera);
  EXPECT_EQ(Instances(q.Opaque()), 1u);
  // 40 and 30 share a batch; then the sphere at 20; then the box at 10.
  ASSERT_EQ(q.Transparent().size(), 3u);
  // Blending needs far surfaces drawn first, so only neighbours in depth order may share a batch.
  // Joining the box at 10 to the other two would draw it before the sphere at 20 that it covers.
  EXPECT_EQ(q.Transparent()[0].instances.size(), 2u);
  std::vector<float> depths;
  for (const DrawBatch& b : q.Transparent()) {
    for (const DrawInstance& i : b.instances) depths.push_back(i.depth);
  }
  EXPECT_EQ(depths, (std::vector<float>{40, 30, 20, 10}));
  // One opaque batch and three transparent ones.
  EXPECT_EQ(q.Stats().batches, 4u);
}

TEST(RenderQueue, SkipsInactiveDisabledAndOtherLayers) {
  Camera* camera = LookForward();
  // A layer's number is its bit in the mask, so this shows every layer but 5.
  camera->cullingMask = ~(1 << 5);
  MeshRenderer* shown = Put({0, 0, 10});
  MeshRenderer* hiddenLayer = Put({0, 0, 11});
  hiddenLayer->gameObject().layer = 5;
  MeshRenderer* disabled = Put({0, 0, 12});
  disabled->SetEnabled(false);
  MeshRenderer* inactive = Put({0, 0, 13});
  inactive->gameObject().SetActive(false);
  MeshRenderer* destroyed = Put({0, 0, 14});
  // The object and its renderer go at once; `destroyed` must not be used after this line.
  DestroyImmediate(&destroyed->gameObject());
  RenderQueue q;
  q.Build(*camera);
  ASSERT_EQ(Instances(q.Opaque()), 1u);
  EXPECT_EQ(q.Opaque()[0].instances[0].renderer, shown);
  // The four others are left out before this count, so they do not show up as culled either.
  EXPECT_EQ(q.Stats().considered, 1u);

  inactive->gameObject().SetActive(true);
  disabled->SetEnabled(true);
  q.Build(*camera);
  // The two switched back on join the first. Layer 5 is still masked out, and the destroyed one is
  // gone.
  EXPECT_EQ(Instances(q.Opaque()), 3u);
}

TEST(RenderQueue, InstancesCarryTheWorldPlacementOfNestedObjects) {
  Camera* camera = LookForward();
  GameObject* parent = CreateObject("Parent");
  parent->transform().SetLocalPosition({0, 0, 20});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = CreateObject("Child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  child->AddComponent<MeshRenderer>();
  RenderQueue q;
  q.Build(*camera);
  ASSERT_EQ(Instances(q.Opaque()), 1u);
  const glm::mat4& m = q.Opaque()[0].instances[0].model;
  // The parent's scale acts on the child's offset: 0 + 2 x 1 = 2. The last check reads the scale
  // from the first column, the parent's 2 times the child's 1.
  EXPECT_FLOAT_EQ(m[3].x, 2);
  EXPECT_FLOAT_EQ(m[3].z, 20);
  EXPECT_FLOAT_EQ(m[0].x, 2);
}

TEST(RenderQueue, BlobShadowsLieOnTheGroundUnderTheirObject) {
  Camera* camera = LookForward();
  camera->transform().SetLocalPosition({0, 5, 0});
  camera->transform().SetLocalEulerAngles({30, 0, 0});
  MeshRenderer* car = Put({2, 1.5f, 15});
  car->transform().SetLocalScale({2, 1, 4});
  car->blobShadow = true;
  car->blobShadowScale = 1.5f;
  Put({-2, 0.5f, 15});  // no shadow asked for
  RenderQueue q;
  // Stands in for the physics: it reports ground at 0.25 and checks that it is asked below the
  // car. The box at x = -2 asked for no shadow, so a call for it would fail here.
  const GroundProbe ground = [](const glm::vec3& from, const GameObject&, float& y) {
    EXPECT_NEAR(from.x, 2, 1e-4);
    EXPECT_NEAR(from.z, 15, 1e-4);
    y = 0.25f;
    return true;
  };
  q.Build(*camera, ground);
  ASSERT_EQ(q.Shadows().size(), 1u);
  const BlobShadow& s = q.Shadows()[0];
  EXPECT_NEAR(s.model[3].x, 2, 1e-4);
  EXPECT_NEAR(s.model[3].z, 15, 1e-4);
  // The ground at 0.25 plus a lift of 0.02.
  EXPECT_NEAR(s.model[3].y, 0.27f, 1e-4);  // just above the ground
  EXPECT_NEAR(s.model[0].x, 3, 1e-4);      // footprint 2 x 4 times 1.5
  EXPECT_NEAR(s.model[2].z, 6, 1e-4);
  // The base is 1 m above the ground: a third of the fade height gone.
  EXPECT_NEAR(s.strength, 1 - 0.75f / 3, 1e-4);

  // Without a probe the blob sits at the object's base; far above the ground it is gone.
  q.Build(*camera);
  ASSERT_EQ(q.Shadows().size(), 1u);
  // The base at 1.0 with the same lift of 0.02.
  EXPECT_NEAR(q.Shadows()[0].model[3].y, 1.02f, 1e-4);
  const BlobShadow high = PlaceBlobShadow({0, 10, 0}, {1, 11, 1}, 0, 1);
  // A base 10 above the ground would give 1 - 10 / 3, below zero; the strength stops at 0.
  EXPECT_EQ(high.strength, 0);
}

TEST(RenderQueue, TextsInViewAreListed) {
  Camera* camera = LookForward();
  GameObject* ahead = CreateObject("Plate");
  ahead->transform().SetLocalPosition({0, 0, 5});
  ahead->AddComponent<Text3D>()->text = "TRV 001";
  GameObject* behind = CreateObject("Label");
  behind->transform().SetLocalPosition({0, 0, -5});
  behind->AddComponent<Text3D>()->text = "$ 100";
  CreateObject("Empty")->AddComponent<Text3D>();  // nothing to draw
  RenderQueue q;
  q.Build(*camera);
  // The label behind the camera is culled like a mesh, and a component without text is not listed.
  ASSERT_EQ(q.Texts().size(), 1u);
  EXPECT_EQ(q.Texts()[0]->text, "TRV 001");
}

TEST(MeshBounds, HoldEveryVertexOfEachKind) {
  // Runs over the kinds by number, so they must count up from 0 without gaps. Bounds that miss a
  // vertex would let culling drop a mesh still partly in view.
  for (int k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    const BoundingSphere& s = MeshBounds(kind);
    const glm::vec3 lo = MeshBoundsMin(kind), hi = MeshBoundsMax(kind);
    for (const MeshVertex& v : BuildMesh(kind).vertices) {
      EXPECT_LE(glm::length(v.position - s.center), s.radius + 1e-4f) << k;
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(v.position, lo - 1e-5f))) << k;
      EXPECT_TRUE(glm::all(glm::lessThanEqual(v.position, hi + 1e-5f))) << k;
    }
  }
  // The capsule is two units high, its top at y = 1, unlike the box, which ends at 0.5.
  EXPECT_NEAR(MeshBoundsMax(MeshKind::Capsule).y, 1, 1e-4);
}

TEST(Frustum, BoxesAndSpheresAgainstThePlanes) {
  // With 90 degrees and a square view, the half-width at any distance equals that distance, which
  // keeps the cases below easy to work out.
  const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 50.0f);
  const Frustum f = Frustum::FromMatrix(proj);  // looking down -Z from the origin
  EXPECT_TRUE(f.Intersects(BoundingSphere{{0, 0, -10}, 1}));
  EXPECT_FALSE(f.Intersects(BoundingSphere{{0, 0, 10}, 1}));
  EXPECT_FALSE(f.Intersects(BoundingSphere{{0, 0, -60}, 5}));
  // Its near side is at 53 - 5 = 48, inside the far plane at 50; the sphere at 60 only comes up to
  // 55.
  EXPECT_TRUE(f.Intersects(BoundingSphere{{0, 0, -53}, 5}));
  // At 10 in front the half-width is 10: a sphere just outside the side plane.
  EXPECT_FALSE(f.Intersects(BoundingSphere{{12, 0, -10}, 1}));
  // The side plane leans at 45 degrees, so the centre is 0.5 / √2 = 0.35 outside it, less than the
  // radius of 1. At x = 12 it is 2 / √2 = 1.41, more than the radius.
  EXPECT_TRUE(f.Intersects(BoundingSphere{{10.5f, 0, -10}, 1}));
  EXPECT_TRUE(f.Intersects(glm::vec3(-1, -1, -11), glm::vec3(1, 1, -9)));
  EXPECT_FALSE(f.Intersects(glm::vec3(-1, -1, 9), glm::vec3(1, 1, 11)));
  // The view is widest at the box's far side, 11 at depth 11, and the box starts at 11.5.
  EXPECT_FALSE(f.Intersects(glm::vec3(11.5f, -1, -11), glm::vec3(13, 1, -9)));
}

// Checks that values written in scene text reach the components' fields: enums by name, vectors as
// arrays, colours as hex, and named floats inside the material.
TEST(RenderRegistry, SceneFilesSetRenderFields) {
  const char* text = R"({"objects": [
    {"name": "Road", "components": [{"type": "MeshRenderer", "fields": {
      "mesh": "Plane", "blobShadow": true,
      "material": {"color": "#ff000080", "texture": "Asphalt", "textureScale": [1, 8], "textureOffset": [0.5, 0],
                   "floats": {"Glossiness": 0.25}}}}]},
    {"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 45, "clearFlags": "SolidColor",
      "rect": [0, 0, 0.5, 1], "cullingMask": 3}}]},
    {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 0.5, "color": "#ffffff"}}]},
    {"name": "Env", "components": [{"type": "Environment", "fields": {"fog": false, "fogEnd": 90}}]},
    {"name": "Plate", "components": [{"type": "Text3D", "fields": {"text": "AB 12", "alignment": "Right", "billboard": true}}]}
  ]})";
  ContentLibrary content("unused");
  Scene scene("test", 0);
  std::vector<std::string> errors;
  // A failed load stops the test here, with the first error shown, before the lookups below use
  // what it made.
  ASSERT_TRUE(LoadSceneText(content, "scene.json", text, scene, errors)) << (errors.empty() ? "" : errors[0]);
  auto* r = scene.Find("Road", true)->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->mesh, MeshKind::Plane);
  EXPECT_TRUE(r->blobShadow);
  EXPECT_EQ(r->material.texture, TextureKind::Asphalt);
  // The last two hex digits are the alpha: 0x80 is 128 of 255, about 0.502.
  EXPECT_NEAR(r->material.color.a, 128.0f / 255, 1e-3);
  EXPECT_EQ(r->material.textureScale, glm::vec2(1, 8));
  EXPECT_EQ(r->material.textureOffset, glm::vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(r->material.GetFloat("Glossiness"), 0.25f);
  auto* c = scene.Find("Cam", true)->GetComponent<Camera>();
  EXPECT_EQ(c->clearFlags, Camera::ClearFlags::SolidColor);
  EXPECT_EQ(c->rect, glm::vec4(0, 0, 0.5f, 1));
  // Bits 0 and 1, so layers 0 and 1.
  EXPECT_EQ(c->cullingMask, 3);
  EXPECT_FLOAT_EQ(scene.Find("Sun", true)->GetComponent<Light>()->intensity, 0.5f);
  EXPECT_FALSE(scene.Find("Env", true)->GetComponent<Environment>()->fog);
  auto* t = scene.Find("Plate", true)->GetComponent<Text3D>();
  EXPECT_EQ(t->alignment, Text3D::Alignment::Right);
  EXPECT_TRUE(t->billboard);
}

}  // namespace
}  // namespace tarvelo
