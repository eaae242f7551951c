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
//   RoundedBox  1 x 1 x 1 with its edges and corners cut off (car shells, bumpers, wings)
//   Tyre     like the wheel but open in the middle (radius 0.31) so a rim inside it shows
//   Taper    a cabin: the unit box's floor, the roof narrower (0.84) and set back from +Z, so
//            the front and back slope like a windscreen and a rear window
//   Arch     the upper half of a hollow cylinder (outer diameter 1, opening 0.8) round X, 1 wide:
//            a wheel arch
namespace tarvelo {

enum class MeshKind { Box, Cylinder, Sphere, Capsule, Plane, Ramp, Wheel, RoundedBox, Tyre, Taper, Arch };
constexpr int kMeshKindCount = 11;

// The kinds built from segments around an axis, which have a coarser form for far away.
constexpr bool IsRound(MeshKind kind) {
  return kind == MeshKind::Cylinder || kind == MeshKind::Sphere || kind == MeshKind::Capsule ||
         kind == MeshKind::Wheel || kind == MeshKind::Tyre || kind == MeshKind::Arch;
}

}  // namespace tarvelo
