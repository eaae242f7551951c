// Settings store costs: a committed write and a read from memory. Prints the medians over the
// repetitions as `figure` lines at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

void PrefsWrite(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) Prefs::SetInt("currency", ++value);
}

void PrefsRead(benchmark::State& state) {
  Prefs::SetInt("currency", 1200);
  Prefs::SetFloat("GlobalVolume", 0.5f);
  for (int i = 0; i < 300; ++i) Prefs::SetInt("Car" + std::to_string(i) + "Owned", i);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Prefs::GetInt("currency"));
  }
}

constexpr int kRepetitions = 10;
BENCHMARK(PrefsWrite)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(PrefsRead)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

// Shows every run as usual and keeps the medians.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // No colour codes: the figure lines must start their lines for the collector.
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace
}  // namespace tarvelo

int main(int argc, char** argv) {
  using namespace tarvelo;
  Log::SetQuiet(true);
  std::string pattern = (fs::temp_directory_path() / "tarvelo-prefs-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  if (!Prefs::Open(pattern + "/prefs.db")) std::fprintf(stderr, "settings store fell back to memory\n");

  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Prefs::Close();
  fs::remove_all(pattern);

  std::printf("figure prefs_write_us %.3f us\n", reporter.medians["PrefsWrite"]);
  std::printf("figure prefs_read_us %.4f us\n", reporter.medians["PrefsRead"]);
  return 0;
}
