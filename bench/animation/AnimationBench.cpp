// One figure's animation a frame: the seated driver of a player car (the content's own figure,
// clips and controller) sampled, blended by its steering, its hands and feet solved by two-bone
// IK onto the wheel's rim and the pedals, and its head turned to look ahead. The wheel turns
// back and forth so the blend and the goals change every frame.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Content.h"
#include "kits/vehicle/VehicleController.h"

// Every allocation of the program is counted, so the run can say how many a frame makes.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  using namespace tarvelo;
  Log::SetQuiet(true);
  Runtime::Reset();
  SetContentDir(TARVELO_SOURCE_CONTENT);
  Runtime::NewScene("Bench", 0);
  GameObject* car = InstantiateTemplate("Cars/Hatch");
  if (!car) {
    std::printf("no car template Cars/Hatch in %s\n", TARVELO_SOURCE_CONTENT);
    return 1;
  }
  Runtime::Frame(1.0 / 60);
  Transform* driver = car->transform().Find("Driver");
  Animator* anim = driver ? driver->gameObject().GetComponent<Animator>() : nullptr;
  auto* kit = car->GetComponent<VehicleController>();
  Transform* wheel = kit ? kit->steeringWheel.Get() : nullptr;
  if (!anim || !wheel) {
    std::printf("the car has no driver with an animator, or no steering wheel\n");
    return 1;
  }
  constexpr float kDt = 1.0f / 60;
  std::vector<double> samples;
  samples.reserve(40);
  const long allocationsBefore = g_allocations.load();
  for (int round = 0; round < 40; ++round) {
    const auto a = Clock::now();
    for (int i = 0; i < 1000; ++i) {
      const float t = static_cast<float>(round * 1000 + i) * kDt;
      wheel->SetLocalEulerAngles({0, 0, 110 * std::sin(t)});
      anim->SetFloat("Steering", -wheel->LocalRotation().z);
      anim->Evaluate(kDt);
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count() / 1000);
  }
  const long allocations = g_allocations.load() - allocationsBefore;
  std::printf("allocations in %d frames: %ld\n", 40 * 1000, allocations);
  std::printf("figure figure_anim_ik %.2f us\n", Median(samples));
  Runtime::Reset();
  return 0;
}
