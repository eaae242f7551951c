/*
 * Applies scene-declared layers to the global physics tables when the component is created: first
 * the names, then the collision rules, so that a rule may name a layer declared further down.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"

namespace tarvelo {

void PhysicsLayers::OnCreated() {
  for (const PhysicsLayer& l : layers) {
    if (l.index < 0 || l.index > 31) {
      Log::Warn("PhysicsLayers: layer ", l.index, " (\"", l.name, "\") is not one of 0..31");
      continue;
    }
    Physics::SetLayerName(l.index, l.name);
  }
  for (const PhysicsLayer& l : layers) {
    if (l.index < 0 || l.index > 31 || l.meetsOnly.empty()) continue;
    uint32_t meets = 0;
    for (const std::string& other : l.meetsOnly) {
      const int n = Physics::NameToLayer(other);
      if (n < 0) {
        Log::Warn("PhysicsLayers: layer \"", l.name, "\" meets \"", other, "\", which no layer is named");
        continue;
      }
      meets |= 1u << n;
    }
    // Writes all 32 pairs, so earlier ignores are lifted too: meets = 0b101 leaves only layers 0
    // and 2 colliding. Each write is symmetric, so a later entry overrides the pair it shares with
    // an earlier one.
    for (int other = 0; other < 32; ++other) Physics::IgnoreLayerCollision(l.index, other, !(meets & (1u << other)));
  }
}

TARVELO_REGISTER(PhysicsLayer) {
  TARVELO_FIELDS(index, name, meetsOnly);
}

TARVELO_REGISTER(PhysicsLayers) {
  TARVELO_FIELDS(layers);
}

}  // namespace tarvelo
