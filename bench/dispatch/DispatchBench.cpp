// Frame dispatch of 10 000 components with an every-frame hook (a whole runtime frame), against
// a plain loop making the same 10 000 virtual calls on the same components.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

constexpr int kCount = 10000;

class Ticker : public tarvelo::Component {
  TARVELO_COMPONENT(Ticker)
 public:
  int ticks = 0;
  void OnFrame() override { ++ticks; }
};

void BM_ComponentFrame(benchmark::State& state) {
  tarvelo::Runtime::Reset();
  for (int i = 0; i < kCount; ++i) tarvelo::CreateObject("T")->AddComponent<Ticker>();
  tarvelo::Runtime::Frame(0.016);  // first-frame hooks
  for (auto _ : state) tarvelo::Runtime::Frame(0.016);
  tarvelo::Runtime::Reset();
}

// The same 10 000 virtual calls on the same objects, from a plain loop.
void BM_PlainLoop(benchmark::State& state) {
  tarvelo::Runtime::Reset();
  std::vector<tarvelo::Component*> items;
  for (int i = 0; i < kCount; ++i) items.push_back(tarvelo::CreateObject("T")->AddComponent<Ticker>());
  tarvelo::Runtime::Frame(0.016);
  for (auto _ : state) {
    for (tarvelo::Component* c : items) c->OnFrame();
    benchmark::ClobberMemory();
  }
  tarvelo::Runtime::Reset();
}

BENCHMARK(BM_ComponentFrame)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainLoop)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median of each benchmark to print the ratio at the end.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  double componentNs = 0;
  double plainNs = 0;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      const std::string name = run.benchmark_name();
      if (name.rfind("BM_ComponentFrame", 0) == 0) componentNs = run.GetAdjustedRealTime();
      if (name.rfind("BM_PlainLoop", 0) == 0) plainNs = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  tarvelo::Log::SetQuiet(true);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.plainNs > 0) {
    std::printf("figure dispatch_ratio %.2f x\n", reporter.componentNs / reporter.plainNs);
  }
  return 0;
}
