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

TARVELO_ENUM(MeshKind, "Box", "Cylinder", "Sphere", "Capsule", "Plane", "Ramp", "Wheel", "RoundedBox", "Tyre", "Taper",
             "Arch");
// The names follow the enumerators of TextureKind one for one, None first, eight in all as
// kTextureKindCount says.
TARVELO_ENUM(TextureKind, "None", "Asphalt", "Pavement", "Grass", "Water", "Checker", "Stripes", "Facade");
TARVELO_ENUM(Camera::ClearFlags, "Sky", "SolidColor", "DepthOnly");
TARVELO_ENUM(Light::Type, "Directional");
TARVELO_ENUM(Text3D::Alignment, "Left", "Center", "Right");

TARVELO_REGISTER(Material) {
  TARVELO_FIELDS(color, texture, textureScale, textureOffset, floats, colors);
}

TARVELO_REGISTER(MeshRenderer) {
  TARVELO_FIELDS(mesh, material, sharedMaterial, blobShadow, blobShadowScale);
}

TARVELO_REGISTER(Camera) {
  TARVELO_FIELDS(fieldOfView, nearClipPlane, farClipPlane, clearFlags, backgroundColor, depth, cullingMask,
                 rect);
  // The ends stay clear of 0 and 180 degrees: the tangent of the half angle, which a perspective
  // projection divides by, is 0 at the one and unbounded at the other.
  t.Range("fieldOfView", &Camera::fieldOfView, 1.0f, 179.0f);
  // Above zero, since a perspective projection with its near plane at 0 gives every point the same
  // depth.
  t.Range("nearClipPlane", &Camera::nearClipPlane, 1e-4f, 1e6f);
  t.Range("farClipPlane", &Camera::farClipPlane, 1e-3f, 1e7f);
  t.Range("rect", &Camera::rect, -4.0f, 4.0f);
}

TARVELO_REGISTER(Light) {
  TARVELO_FIELDS(type, color, intensity);
}

TARVELO_REGISTER(Environment) {
  TARVELO_FIELDS(ambientColor, groundColor, skyColor, fog, fogColor, fogStart, fogEnd);
}

TARVELO_REGISTER(Text3D) {
  TARVELO_FIELDS(text, color, size, alignment, billboard);
  // Zero is within the range and means letters of no height; a negative size is outside it.
  t.Range("size", &Text3D::size, 0.0f, 1e3f);
  TARVELO_OPERATIONS(SetText);
}

}  // namespace tarvelo
