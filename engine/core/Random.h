#pragma once
// The game's one random source. Seeding it makes a run repeatable.
#include <cstdint>
#include <functional>

namespace tarvelo {

class Random {
 public:
  static void Seed(uint64_t seed);
  // A whole number in [min, max); returns min when the range is empty.
  static int Range(int min, int max);
  // A decimal in [min, max], both ends included.
  static float Range(float min, float max);
  // A decimal in [0, 1].
  static float Value();
};

namespace internal {
// A whole number in [0, span) from a source of 64-bit draws; span > 0.
uint64_t DrawBelow(uint64_t span, const std::function<uint64_t()>& draw);
}  // namespace internal

}  // namespace tarvelo
