#include "kits/vehicle/HandlingPreset.h"

#include <array>

#include "engine/core/Handle.h"
#include "engine/data/Registry.h"

namespace tarvelo {
namespace {

HandlingPreset Make(const char* name, float front, float rear, float handbrake, float roll, float steerLow,
                    float steerHigh, float fade, float steerSpeed, float stability, float drift, float driftAngle,
                    float downforce) {
  HandlingPreset p;
  p.name = name;
  p.frontGrip = front;
  p.rearGrip = rear;
  p.handbrakeGrip = handbrake;
  p.rollInfluence = roll;
  p.steerAngleLow = steerLow;
  p.steerAngleHigh = steerHigh;
  p.steerFadeSpeed = fade;
  p.steerSpeed = steerSpeed;
  p.stabilityHelp = stability;
  p.driftHelp = drift;
  p.maxDriftAngle = driftAngle;
  p.downforce = downforce;
  return p;
}

std::array<HandlingPreset, HandlingPreset::kCount> Defaults() {
  //            name            front rear  hbrk  roll  lock  lockHi fade  steer stab  drift angle down
  return {Make("Comfort",       1.6f, 1.6f, 0.6f, 0.10f, 35, 8,  100, 3.0f, 0.9f, 0.0f, 30, 1.5f),
          Make("Sport",         2.0f, 1.9f, 0.5f, 0.08f, 36, 11, 140, 5.0f, 0.5f, 0.0f, 30, 2.5f),
          Make("Rally",         1.5f, 1.25f, 0.4f, 0.12f, 42, 15, 120, 4.5f, 0.2f, 0.3f, 45, 1.5f),
          Make("Road grip",     1.8f, 1.8f, 0.5f, 0.06f, 38, 10, 120, 4.0f, 1.0f, 0.0f, 30, 2.0f),
          Make("Drift",         1.7f, 1.0f, 0.35f, 0.08f, 45, 28, 150, 5.0f, 0.0f, 0.7f, 45, 1.5f),
          Make("Drift chase",   1.6f, 0.9f, 0.3f, 0.08f, 48, 32, 150, 5.5f, 0.0f, 0.9f, 50, 1.5f)};
}

std::array<HandlingPreset, HandlingPreset::kCount>& Table() {
  static std::array<HandlingPreset, HandlingPreset::kCount> table = Defaults();
  static const bool registered = [] {
    RegisterStaticReset([] { table = Defaults(); });
    return true;
  }();
  (void)registered;
  return table;
}

}  // namespace

const HandlingPreset& HandlingPreset::Get(int index) { return Edit(index); }

HandlingPreset& HandlingPreset::Edit(int index) {
  if (index < 0 || index >= kCount) index = 3;
  return Table()[static_cast<size_t>(index)];
}

TARVELO_REGISTER(HandlingPreset) {
  TARVELO_FIELDS(name, frontGrip, rearGrip, handbrakeGrip, rollInfluence, steerAngleLow, steerAngleHigh,
                 steerFadeSpeed, steerSpeed, stabilityHelp, driftHelp, maxDriftAngle, downforce);
}

}  // namespace tarvelo
