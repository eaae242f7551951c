// Frame time of the frame a crate breaks (27 pieces from the pool), against an ordinary frame
// with the same pieces already in flight, in a yard of 40 crates on the ground.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "kits/destruction/DestructionController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  using namespace tarvelo;
  Log::SetQuiet(true);
  Runtime::Reset();
  Random::Seed(1);
  GameObject* ground = CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
  auto* boom = CreateObject("Exploder")->AddComponent<DestructionController>();
  std::vector<GameObject*> crates;
  for (int i = 0; i < 40; ++i) {
    GameObject* c = CreateObject("Crate" + std::to_string(i));
    c->transform().SetPosition({static_cast<float>(i % 8) * 12.0f - 42, 0.75f, static_cast<float>(i / 8) * 12.0f - 24});
    c->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    c->AddComponent<MeshRenderer>()->material.color = Color(0.7f, 0.45f, 0.2f);
    c->AddComponent<BoxCollider>();
    crates.push_back(c);
  }
  for (int i = 0; i < 30; ++i) Runtime::Frame(kFrame);

  // A crate breaks every 20 frames (a third of a second): three crates' pieces are in the air
  // most of the time, so the pool is in steady use and taken back from the oldest.
  std::vector<double> breakFrames, ordinaryFrames, explodeCalls;
  size_t next = 0;
  for (int round = 0; round < 200; ++round) {
    GameObject* crate = crates[next++ % crates.size()];
    crate->SetActive(true);
    Runtime::Frame(kFrame);
    const auto a = Clock::now();
    boom->Explode(crate);
    const auto mid = Clock::now();
    Runtime::Frame(kFrame);
    const auto b = Clock::now();
    if (round >= 10) explodeCalls.push_back(Ms(a, mid));
    if (round >= 10) breakFrames.push_back(Ms(a, b));
    for (int f = 0; f < 18; ++f) {
      const auto c = Clock::now();
      Runtime::Frame(kFrame);
      if (round >= 10 && f == 2) ordinaryFrames.push_back(Ms(c, Clock::now()));
    }
  }
  const double breakMs = Median(breakFrames), ordinaryMs = Median(ordinaryFrames);
  std::printf("pieces in use at the end: %zu of %zu\n", boom->ActivePieceCount(), boom->PoolObjects().size());
  std::printf("of which the explode call %.3f ms\n", Median(explodeCalls));
  std::printf("figure destruction_break_frame %.3f ms\n", breakMs);
  std::printf("figure destruction_ordinary_frame %.3f ms\n", ordinaryMs);
  std::printf("figure destruction_break_ratio %.2f x\n", ordinaryMs > 0 ? breakMs / ordinaryMs : 0.0);
  Runtime::Reset();
  return 0;
}
