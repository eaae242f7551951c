#pragma once
// Handling presets by number. Every car follows the kit's preset (VehicleSettings) unless it
// names its own. They differ in grip, how far the tyres may slip before they let go, how far
// the front wheels turn at each speed, and how much the stability help steps in:
//   0 Comfort       soft, forgiving, strong help
//   1 Sport         more grip and a quicker steer, some help
//   2 Rally         loose rear, wide steering, little help
//   3 Road grip     planted: full grip front and rear, the yaw held to the steering
//   4 Drift         the rear lets go under power; a drift help keeps the slide from spinning
//   5 Drift chase   looser still and a wider lock, for the cone chase
#include <string>

namespace tarvelo {

struct HandlingPreset {
  static constexpr int kCount = 6;

  std::string name;
  // Tyre grip: the friction limit of each tyre as a multiple of the load on it.
  float frontGrip = 1.8f;
  float rearGrip = 1.8f;
  // Share of the rear grip left while the handbrake is pulled.
  float handbrakeGrip = 0.5f;
  // Height at which the side forces act, from the centre of mass (0) to the ground (1):
  // lower values roll the body less.
  float rollInfluence = 0.1f;
  // Front wheel lock in degrees, from standing to `steerFadeSpeed` km/h and above.
  float steerAngleLow = 38;
  float steerAngleHigh = 10;
  float steerFadeSpeed = 120;
  // How fast the front wheels follow the steering, in full locks per second.
  float steerSpeed = 4;
  // Stability help, 0..1: pulls the yaw rate toward what the steering asks for.
  float stabilityHelp = 1;
  // Drift help, 0..1: steers against a slide, keeps it under `maxDriftAngle` degrees and
  // pushes the car along its path while it slides under power.
  float driftHelp = 0;
  float maxDriftAngle = 40;
  // Downforce in newtons per (m/s)^2.
  float downforce = 1.5f;

  // Presets 0..5; other numbers give preset 3.
  static const HandlingPreset& Get(int index);
  // For tuning at run time (a debug menu); tests reset it.
  static HandlingPreset& Edit(int index);
};

}  // namespace tarvelo
