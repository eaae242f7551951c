#pragma once
// The game's one random source. Seeding it makes a run repeatable.
#include <cstdint>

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

}  // namespace tarvelo
