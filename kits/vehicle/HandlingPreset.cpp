/*
 * Keeps one table of presets shared by all callers, filled with defaults on first use. Get and
 * Edit hand out references into it, so a change made through Edit shows at once through references
 * taken earlier. The static reset assigns over the same elements, so those references stay valid.
 */
#include "kits/vehicle/HandlingPreset.h"

#include <array>

#include "engine/core/Handle.h"
#include "engine/data/Registry.h"

namespace tarvelo {
namespace {

// Field by field, in the order HandlingPreset declares them; see there for the units.
std::array<HandlingPreset, HandlingPreset::kCount> Defaults() {
  // The place in this list is the preset's number, so reordering changes what a car naming a
  // number gets. Raising kCount without a new entry still compiles and leaves a nameless preset
  // with the member defaults. The handbrake value is a share of the rear grip: Sport keeps 1.9 *
  // 0.5 = 0.95.
  return {{
      {.name = "Comfort", .frontGrip = 1.6f, .rearGrip = 1.6f, .handbrakeGrip = 0.6f, .rollInfluence = 0.10f,
       .steerAngleLow = 35, .steerAngleHigh = 8, .steerFadeSpeed = 100, .steerSpeed = 3.0f,
       .stabilityHelp = 0.9f, .driftHelp = 0.0f, .maxDriftAngle = 30, .downforce = 1.5f},
      {.name = "Sport", .frontGrip = 2.0f, .rearGrip = 1.9f, .handbrakeGrip = 0.5f, .rollInfluence = 0.08f,
       .steerAngleLow = 36, .steerAngleHigh = 11, .steerFadeSpeed = 140, .steerSpeed = 5.0f,
       .stabilityHelp = 0.5f, .driftHelp = 0.0f, .maxDriftAngle = 30, .downforce = 2.5f},
      {.name = "Rally", .frontGrip = 1.5f, .rearGrip = 1.25f, .handbrakeGrip = 0.4f, .rollInfluence = 0.12f,
       .steerAngleLow = 42, .steerAngleHigh = 15, .steerFadeSpeed = 120, .steerSpeed = 4.5f,
       .stabilityHelp = 0.2f, .driftHelp = 0.3f, .maxDriftAngle = 45, .downforce = 1.5f},
      {.name = "Road grip", .frontGrip = 1.8f, .rearGrip = 1.8f, .handbrakeGrip = 0.5f, .rollInfluence = 0.06f,
       .steerAngleLow = 38, .steerAngleHigh = 10, .steerFadeSpeed = 120, .steerSpeed = 4.0f,
       .stabilityHelp = 1.0f, .driftHelp = 0.0f, .maxDriftAngle = 30, .downforce = 2.0f},
      {.name = "Drift", .frontGrip = 1.7f, .rearGrip = 1.0f, .handbrakeGrip = 0.35f, .rollInfluence = 0.08f,
       .steerAngleLow = 45, .steerAngleHigh = 28, .steerFadeSpeed = 150, .steerSpeed = 5.0f,
       .stabilityHelp = 0.0f, .driftHelp = 0.7f, .maxDriftAngle = 45, .downforce = 1.5f},
      {.name = "Drift chase", .frontGrip = 1.6f, .rearGrip = 0.9f, .handbrakeGrip = 0.3f, .rollInfluence = 0.08f,
       .steerAngleLow = 48, .steerAngleHigh = 32, .steerFadeSpeed = 150, .steerSpeed = 5.5f,
       .stabilityHelp = 0.0f, .driftHelp = 0.9f, .maxDriftAngle = 50, .downforce = 1.5f},
  }};
}

std::array<HandlingPreset, HandlingPreset::kCount>& Table() {
  static std::array<HandlingPreset, HandlingPreset::kCount> table = Defaults();
  // The initialiser runs once, so the reset is registered a single time however often the table is
  // asked for.
  static const bool registered = [] {
    RegisterStaticReset([] { table = Defaults(); });
    return true;
  }();
  (void)registered;
  return table;
}

}  // namespace

// Goes through Edit so that both share one range check.
const HandlingPreset& HandlingPreset::Get(int index) { return Edit(index); }

HandlingPreset& HandlingPreset::Edit(int index) {
  // Both -1 and 6 give preset 3. Without this a negative index would turn into a huge one in the
  // cast below.
  if (index < 0 || index >= kCount) index = 3;
  return Table()[static_cast<size_t>(index)];
}

TARVELO_REGISTER(HandlingPreset) {
  TARVELO_FIELDS(name, frontGrip, rearGrip, handbrakeGrip, rollInfluence, steerAngleLow, steerAngleHigh,
                 steerFadeSpeed, steerSpeed, stabilityHelp, driftHelp, maxDriftAngle, downforce);
}

}  // namespace tarvelo
