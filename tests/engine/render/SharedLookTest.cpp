// Shared materials, the car-part mesh kinds, which cameras are drawn, mirrored instances and
// pictures of templates: the render model without GL.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderQueue.h"
#include "tests/engine/data/DataTestSupport.h"

namespace tarvelo {
namespace {

using test::LoadText;
using test::TempContent;

// Two renderers name the same resource and must end up with the same Material object, so a change
// made through one shows on the other. The third keeps its own inline material as a contrast.
TEST(SharedMaterial, OneResourceDrawsEveryRendererThatNamesIt) {
  TempContent dir;
  dir.Write("resources/Paint.json", R"({"type": "Material", "fields": {"color": "#ff0000",
    "floats": {"_Glossiness": 0.7, "_Metallic": 0.4}, "colors": {"_Stripe": "#00ff00"}}})");
  ContentLibrary content(dir.Dir());
  auto loaded = LoadText(content, R"({"objects": [
    {"name": "Door", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Paint"}}]},
    {"name": "Bonnet", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Paint"}}]},
    {"name": "Tyre", "components": [{"type": "MeshRenderer", "fields": {"material": {"color": "#101010"}}}]}]})");
  ASSERT_TRUE(loaded.ok) << loaded.errors.front();
  auto* door = loaded.Find("Door")->GetComponent<MeshRenderer>();
  auto* bonnet = loaded.Find("Bonnet")->GetComponent<MeshRenderer>();
  auto* tyre = loaded.Find("Tyre")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(door->sharedMaterial);
  // Compares the pointers: two equal copies would fail here.
  EXPECT_EQ(door->sharedMaterial, bonnet->sharedMaterial);
  // Drawn() picks the shared material when one is set and otherwise the renderer's own.
  EXPECT_EQ(&door->Drawn(), door->sharedMaterial.get());
  EXPECT_EQ(&tyre->Drawn(), &tyre->material);

  // The named properties: "_Color" is the colour drawn, other colours keep their names.
  Material& paint = *door->sharedMaterial;
  EXPECT_FLOAT_EQ(paint.Glossiness(), 0.7f);
  EXPECT_FLOAT_EQ(paint.Metallic(), 0.4f);
  EXPECT_EQ(paint.GetColor("_Stripe"), Color(0, 1, 0));
  // "_Color" is an alias for the color field, so setting it by name changes what the bonnet draws;
  // "_Stripe" is kept apart under its own name.
  paint.SetColor("_Color", Color(0, 0, 1));
  EXPECT_EQ(bonnet->Drawn().color, Color(0, 0, 1));
  EXPECT_EQ(paint.GetColor("_Color"), Color(0, 0, 1));

  // The field writes back the resource's name; a material made by code has none.
  const WriteContext ctx{&content};
  const TypeInfo* info = Registry::Find("MeshRenderer");
  // Field access through the registry is untyped, so this pointer has to be of the type whose
  // TypeInfo is looked up.
  void* self = door;
  const FieldInfo* field = info->FindField("sharedMaterial", self);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->write(self, ctx), Json("Paint"));
  // Replaces only the door's material; the paint is still held and drawn by the bonnet. Having no
  // resource name, the new one is written as null.
  door->SetSharedMaterial(Material::Create("Standard"));
  EXPECT_TRUE(field->write(self, ctx).is_null());
  EXPECT_FLOAT_EQ(door->Drawn().Glossiness(), 0.5f);
  EXPECT_FLOAT_EQ(door->Drawn().Metallic(), 0.0f);
  EXPECT_EQ(bonnet->Drawn().color, Color(0, 0, 1)) << "the others keep the shared one";

  const auto wrong = LoadText(content, R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "Nowhere"}}]}]})");
  // A name that resolves to nothing fails the load instead of leaving the renderer silently
  // without its material.
  EXPECT_FALSE(wrong.ok);
}

TEST(SharedMaterial, CodeMakesStandardOnesAndNamesAnUnknownShader) {
  // Clears messages from earlier work so that the empty check two lines down speaks only for
  // creating the "Standard" material. That check has to come before "Toon" is asked for.
  Log::ClearRecent();
  const auto a = Material::Create("Standard");
  EXPECT_TRUE(Log::Recent().empty());
  const auto b = Material::Create("Toon");
  // Each call makes a separate material, so changing one made in code doesn't affect another.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->color, Color(1, 1, 1));
  EXPECT_FLOAT_EQ(b->Glossiness(), 0.5f);
  // An unknown shader isn't an error: the caller still gets a material with the default gloss of
  // 0.5, and the log names the shader that was asked for.
  EXPECT_NE(Log::Recent().find("\"Toon\""), std::string::npos);
}

TEST(MeshKinds, CarPartsFitTheUnitBoxAndTheTyreIsOpen) {
  for (MeshKind kind : {MeshKind::RoundedBox, MeshKind::Tyre, MeshKind::Taper, MeshKind::Arch}) {
    const MeshData mesh = BuildMesh(kind, 16);
    ASSERT_FALSE(mesh.indices.empty()) << static_cast<int>(kind);
    EXPECT_NEAR(mesh.boundsMax.y, 0.5f, 1e-4f) << static_cast<int>(kind);
    // Takes the larger extent on each axis and limits the length of the three together to the half
    // diagonal of a unit cube: sqrt(3 * 0.5 * 0.5) = 0.866.
    EXPECT_LE(glm::length(glm::max(glm::abs(mesh.boundsMin), glm::abs(mesh.boundsMax))), std::sqrt(0.75f) + 1e-4f);
    // Every triangle faces the way its corners' normals say.
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
      // The cross product gives the facing that follows from the corner order. It must agree with
      // the summed normals, or back-face culling would drop the triangle. A triangle with no area
      // gives 0 and fails too.
      EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal + b.normal + c.normal),
                0) << static_cast<int>(kind) << " triangle " << i / 3;
    }
  }
  // The tyre leaves its middle open for a rim; the arch has only an upper half.
  for (const MeshVertex& v : BuildMesh(MeshKind::Tyre).vertices) {
    // Distance from the x axis, around which the tyre turns; nothing may come closer than 0.31.
    EXPECT_GE(std::hypot(v.position.y, v.position.z), 0.31f - 1e-4f);
  }
  EXPECT_NEAR(BuildMesh(MeshKind::Arch).boundsMin.y, 0, 1e-4f);
  // The cabin's roof is narrower and set back from the front.
  const MeshData cabin = BuildMesh(MeshKind::Taper);
  for (const MeshVertex& v : cabin.vertices) {
    // The top is at y = 0.5, so this picks the roof's vertices. A plain box would have some of
    // them at z = 0.5.
    if (v.position.y > 0.49f) {
      EXPECT_LT(v.position.z, 0.2f);
    }
  }
  EXPECT_TRUE(IsRound(MeshKind::Tyre));
  EXPECT_FALSE(IsRound(MeshKind::RoundedBox));
}

// Cameras draw in order of depth, but the list starts at the last one that covers the whole screen
// and clears its colour, since that wipes whatever was drawn before it.
TEST(Camera, ALaterFullScreenClearingCameraHidesTheOnesBefore) {
  auto make = [](const char* name, float depth, Camera::ClearFlags clear, glm::vec4 rect = {0, 0, 1, 1}) {
    auto* c = CreateObject(name)->AddComponent<Camera>();
    c->depth = depth;
    c->clearFlags = clear;
    c->rect = rect;
    return c;
  };
  Camera* showroom = make("Showroom", 0, Camera::ClearFlags::Sky);
  // Clearing only depth leaves the picture below visible, so this camera hides nothing although it
  // fills the screen.
  Camera* overlay = make("Overlay", 2, Camera::ClearFlags::DepthOnly);
  EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{showroom, overlay}));
  Camera* inset = make("Inset", 1, Camera::ClearFlags::SolidColor, {0.7f, 0.7f, 0.3f, 0.3f});
  EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{showroom, inset, overlay})) << "a part of the screen hides nothing";
  // Has the same depth as the inset but was made later, so it counts as drawn after it and hides
  // it along with the showroom.
  Camera* closeUp = make("CloseUp", 1, Camera::ClearFlags::SolidColor);
  EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{closeUp, overlay}));
  // An inactive camera hides nothing, and the order is worked out anew on each call, so the two
  // hidden ones return.
  closeUp->gameObject().SetActive(false);
  EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{showroom, inset, overlay}));
}

// A negative scale on one axis reverses the corner order of the triangles on screen. Such
// instances need the opposite front face, which is set for a whole draw, so they can't share a
// batch with the others.
TEST(RenderQueue, MirroredInstancesBatchApart) {
  Camera::SetScreenSize(1280, 720);
  auto* cam = CreateObject("Camera")->AddComponent<Camera>();
  // All three are equally far from the camera, so detail level can't be what splits them: two go
  // unmirrored and one mirrored.
  for (float sx : {1.0f, -1.0f, 1.0f}) {
    GameObject* o = CreateObject("Wheel");
    o->transform().SetLocalPosition({sx * 2, 0, 10});
    o->transform().SetLocalScale({sx, 1, 1});
    o->AddComponent<MeshRenderer>()->mesh = MeshKind::Tyre;
  }
  RenderQueue queue;
  queue.Build(*cam);
  ASSERT_EQ(queue.Opaque().size(), 2u);
  for (const DrawBatch& b : queue.Opaque()) {
    EXPECT_EQ(b.instances.size(), b.mirrored ? 1u : 2u);
    // The upper 3x3 holds rotation and scale; its determinant is negative exactly when the object
    // is mirrored.
    for (const DrawInstance& i : b.instances) EXPECT_EQ(glm::determinant(glm::mat3(i.model)) < 0, b.mirrored);
  }
}

TEST(Picture, FramesWhatTheTemplateDrawsFromItsView) {
  TempContent dir;
  // The root's offset and the body's scale put the body at x 4 to 6, y -0.5 to 0.5 and z -2 to 2.
  // The other two parts stand far off, so framing them by mistake would shrink the body in the
  // picture.
  dir.Write("templates/Car.json", R"({"name": "Car", "transform": {"position": [5, 0, 0]}, "children": [
    {"name": "Body", "transform": {"scale": [2, 1, 4]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "Hidden", "active": false, "transform": {"position": [40, 0, 0]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "Off", "transform": {"position": [0, 30, 0]}, "components": [{"type": "MeshRenderer", "enabled": false}]}]})");
  dir.Write("templates/Empty.json", R"({"name": "Empty"})");
  dir.Write("resources/CarPicture.json", R"({"type": "Picture", "fields": {"source": {"template": "Car"},
    "size": [320, 180], "yaw": 90, "pitch": 0}})");
  // Sets the content that LoadResource and FindTemplate use, as neither is passed a library, so it
  // has to come before both.
  SetContentDir(dir.Dir());
  const Picture* picture = LoadResource<Picture>("CarPicture");
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->source);
  const auto parts = PictureParts(*picture->source);
  ASSERT_EQ(parts.size(), 1u) << "switched-off objects and renderers are left out";

  PictureCamera view;
  ASSERT_TRUE(FramePicture(*picture, parts, view));
  EXPECT_GT(view.eye.x, 5) << "a yaw of 90 looks at the right side";
  // With a pitch of 0 the eye is level with the body's centre.
  EXPECT_NEAR(view.eye.y, 0, 1e-4);
  // Every corner of the body is in the picture, and it fills a good share of it.
  float widest = 0;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose the side on each axis; corner 5 is binary 101, giving (6,
    // -0.5, 2).
    const glm::vec3 p(5 + ((corner & 1) ? 1 : -1), (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 2 : -2);
    const glm::vec4 clip = view.viewProjection * glm::vec4(p, 1);
    // A corner behind the eye has w <= 0, and dividing by it would fold the point back into the
    // picture, so this is checked before the division.
    ASSERT_GT(clip.w, 0);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_LE(std::abs(ndc.x), 1.0f);
    EXPECT_LE(std::abs(ndc.y), 1.0f);
    EXPECT_LE(std::abs(ndc.z), 1.0f);
    widest = std::max(widest, std::abs(ndc.x));
  }
  // Being inside the picture isn't enough, as a view from very far away would pass that too; this
  // asks for at least 0.3 of the half-width.
  EXPECT_GT(widest, 0.3f);
  // The view looks the way the game's cameras do: forward is into the picture.
  const glm::vec4 ahead = view.viewProjection * glm::vec4(view.eye + view.forward * 5.0f, 1);
  EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-3);

  // Works on a copy, so the loaded resource keeps its own source.
  Picture empty = *picture;
  empty.source = FindTemplate("Empty");
  // With nothing to draw there are no bounds to frame, and the call reports that by returning
  // false.
  EXPECT_FALSE(FramePicture(empty, PictureParts(*empty.source), view));
}

}  // namespace
}  // namespace tarvelo
