/*
 * Draws every number from one shared engine, seeded from the system until Seed is called.
 */
#include "engine/core/Random.h"

#include <random>

namespace tarvelo {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2. The guard
  // above keeps its bounds in order.
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(Engine());
}

float Random::Value() {
  // 24 bits give every float step in [0, 1] including both ends.
  constexpr uint64_t kSteps = (1u << 24);
  const uint64_t raw = Engine()() % (kSteps + 1);
  return static_cast<float>(static_cast<double>(raw) / static_cast<double>(kSteps));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace tarvelo
