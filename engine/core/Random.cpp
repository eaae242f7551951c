#include "engine/core/Random.h"

#include <functional>
#include <random>

namespace tarvelo {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}
}  // namespace

namespace internal {

// Lemire's multiply-and-reject: the high half of draw * span, drawing again in the rare case the
// low half falls where some results would come up once more often than others. The standard
// distributions map draws to ranges as each library likes; this mapping is the game's own, the
// same in every build (and the one GCC's library uses for a 64-bit generator, so seeded runs
// kept their numbers when it came in).
__extension__ typedef unsigned __int128 Wide;  // every compiler the game builds with has it

uint64_t DrawBelow(uint64_t span, const std::function<uint64_t()>& draw) {
  Wide product = static_cast<Wide>(draw()) * span;
  auto low = static_cast<uint64_t>(product);
  if (low < span) {
    const uint64_t threshold = (0 - span) % span;
    while (low < threshold) {
      product = static_cast<Wide>(draw()) * span;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

}  // namespace internal

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(internal::DrawBelow(span, [] { return Engine()(); })));
}

float Random::Value() {
  // 24 bits give every float step in [0, 1] including both ends.
  constexpr uint64_t kSteps = (1u << 24);
  const uint64_t raw = Engine()() % (kSteps + 1);
  return static_cast<float>(static_cast<double>(raw) / static_cast<double>(kSteps));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace tarvelo
