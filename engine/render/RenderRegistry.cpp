// Scene-file fields and operations of the render components.
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshKind.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Text3D.h"
#include "engine/render/TextureKind.h"

namespace tarvelo {

TARVELO_ENUM(MeshKind, "Box", "Cylinder", "Sphere", "Capsule", "Plane", "Ramp", "Wheel");
TARVELO_ENUM(TextureKind, "None", "Asphalt", "Pavement", "Grass", "Water", "Checker", "Stripes", "Facade");
TARVELO_ENUM(Camera::ClearFlags, "Sky", "SolidColor", "DepthOnly");
TARVELO_ENUM(Light::Type, "Directional");
TARVELO_ENUM(Text3D::Alignment, "Left", "Center", "Right");

TARVELO_REGISTER(Material) {
  t.Field("color", &Material::color);
  t.Field("texture", &Material::texture);
  t.Field("textureScale", &Material::textureScale);
  t.Field("textureOffset", &Material::textureOffset);
  t.Field("floats", &Material::floats);
}

TARVELO_REGISTER(MeshRenderer) {
  t.Field("mesh", &MeshRenderer::mesh);
  t.Field("material", &MeshRenderer::material);
  t.Field("blobShadow", &MeshRenderer::blobShadow);
  t.Field("blobShadowScale", &MeshRenderer::blobShadowScale);
}

TARVELO_REGISTER(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("depth", &Camera::depth);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Field("rect", &Camera::rect);
}

TARVELO_REGISTER(Light) {
  t.Field("type", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
}

TARVELO_REGISTER(Environment) {
  t.Field("ambientColor", &Environment::ambientColor);
  t.Field("groundColor", &Environment::groundColor);
  t.Field("skyColor", &Environment::skyColor);
  t.Field("fog", &Environment::fog);
  t.Field("fogColor", &Environment::fogColor);
  t.Field("fogStart", &Environment::fogStart);
  t.Field("fogEnd", &Environment::fogEnd);
}

TARVELO_REGISTER(Text3D) {
  t.Field("text", &Text3D::text);
  t.Field("color", &Text3D::color);
  t.Field("size", &Text3D::size);
  t.Field("alignment", &Text3D::alignment);
  t.Field("billboard", &Text3D::billboard);
  t.Operation("SetText", &Text3D::SetText);
}

}  // namespace tarvelo
