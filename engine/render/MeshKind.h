#pragma once
// The primitive meshes the renderer generates. Every kind fits a unit box centred on the origin,
// except the capsule (1 wide, 2 tall) which keeps the usual proportions of a character body.
//   Box      1 x 1 x 1
//   Cylinder diameter 1, height 1, axis +Y
//   Sphere   diameter 1
//   Capsule  diameter 1, height 2, axis +Y
//   Plane    1 x 1 in XZ, facing +Y (a single sided ground quad)
//   Ramp     a wedge in the unit box, rising from the bottom at -Z to the top at +Z
//   Wheel    diameter 1, width 0.5, axle along X, with a rounded tread edge
namespace tarvelo {

enum class MeshKind { Box, Cylinder, Sphere, Capsule, Plane, Ramp, Wheel };
constexpr int kMeshKindCount = 7;

// The kinds built from segments around an axis, which have a coarser form for far away.
constexpr bool IsRound(MeshKind kind) {
  return kind == MeshKind::Cylinder || kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Wheel;
}

}  // namespace tarvelo
