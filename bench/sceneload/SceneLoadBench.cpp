// Loading a generated scene file of 5 000 objects with 3 components each: 100 groups of 50
// objects, every object placed and rotated, its components setting decimals, vectors, colours,
// texts, an enumeration, a list, references by path (object, transform, component) and a
// scene-event binding. Timed: reading the file, parsing, building objects and reading fields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/data/Registry.h"

namespace bench {

using tarvelo::Color;
using tarvelo::GameObject;
using tarvelo::Handle;
using tarvelo::Transform;

// The names passed to TARVELO_ENUM below stand in this same order, and the generated scene stores
// the kind as one of those names.
enum class Kind { Static, Dynamic, Kinematic };

class Body : public tarvelo::Component {
  TARVELO_COMPONENT(Body)
 public:
  float mass = 1;
  glm::vec3 velocity{0};
  std::string label;
  Kind kind = Kind::Static;
  void Kick(float amount) { velocity.y += amount; }
};

class Lamp : public tarvelo::Component {
  TARVELO_COMPONENT(Lamp)
 public:
  float range = 10;
  Color color;
  std::vector<float> flicker;
  // The generated scene does not write this field, so it contributes nothing to the file.
  bool on = true;
};

// Covers the reference fields: in the generated file target, pivot and body are all written as
// plain path strings, though the handles point at an object, a transform and a component.
class Link : public tarvelo::Component {
  TARVELO_COMPONENT(Link)
 public:
  Handle<GameObject> target;
  Handle<Transform> pivot;
  Handle<Body> body;
  tarvelo::SceneEvent<> onHit;
};

TARVELO_ENUM(Kind, "Static", "Dynamic", "Kinematic");

// The field and operation names registered here must match the strings GenerateScene writes,
// including "Kick", which the onHit binding names.
TARVELO_REGISTER(Body) {
  t.Field("mass", &Body::mass);
  t.Field("velocity", &Body::velocity);
  t.Field("label", &Body::label);
  t.Field("kind", &Body::kind);
  t.Operation("Kick", &Body::Kick);
}

TARVELO_REGISTER(Lamp) {
  t.Field("range", &Lamp::range);
  t.Field("color", &Lamp::color);
  t.Field("flicker", &Lamp::flicker);
  t.Field("on", &Lamp::on);
}

TARVELO_REGISTER(Link) {
  t.Field("target", &Link::target);
  t.Field("pivot", &Link::pivot);
  t.Field("body", &Link::body);
  t.Field("onHit", &Link::onHit);
}

constexpr int kGroups = 100;
constexpr int kPerGroup = 50;  // the group object and 49 children

// Builds the scene as one JSON text. Nothing in it is random, so each run measures the same input.
std::string GenerateScene() {
  tarvelo::Json objects = tarvelo::Json::array();
  for (int g = 0; g < kGroups; ++g) {
    const std::string group = "Group" + std::to_string(g);
    // Makes one object's JSON; i drives its varying values. Item3 of Group2 gets i = 103: position
    // (103, 51.5, -103), rotation 103 * 37 % 360 = 211, mass 104.5 and tag "Untagged", since 103 %
    // 7 is 5. Groups pass their own number, so i is not unique.
    auto object = [&](const std::string& name, const std::string& path, const std::string& other, int i) {
      const float f = static_cast<float>(i);
      return tarvelo::Json{
          {"name", name},
          {"tag", i % 7 == 0 ? "Pickup" : "Untagged"},
          {"transform", {{"position", {f, 0.5f * f, -f}}, {"rotation", {0, (i * 37) % 360, 0}}}},
          {"components",
           {{{"type", "Body"},
             {"fields", {{"mass", 1.5f + f}, {"velocity", {1, 2, 3}}, {"label", name + " body"}, {"kind", "Dynamic"}}}},
            {{"type", "Lamp"}, {"fields", {{"range", 20}, {"color", "#ffcc00"}, {"flicker", {0.1, 0.9, 0.5}}}}},
            {{"type", "Link"},
             {"fields",
              {{"target", other},
               {"pivot", path},
               {"body", other},
               {"onHit", {{{"target", other}, {"component", "Body"}, {"operation", "Kick"}, {"argument", 2.5}}}}}}}}}};
    };
    // A group refers to the next one, which stands later in the file, so loading must cope with
    // forward references. The modulo sends Group99 back to Group0.
    tarvelo::Json root = object(group, group, "Group" + std::to_string((g + 1) % kGroups), g);
    tarvelo::Json children = tarvelo::Json::array();
    for (int c = 1; c < kPerGroup; ++c) {
      const std::string name = "Item" + std::to_string(c);
      // Children refer backwards: Item1 to its group, Item3 of Group2 to "Group2/Item2".
      const std::string previous = c == 1 ? group : group + "/Item" + std::to_string(c - 1);
      children.push_back(object(name, group + "/" + name, previous, g * kPerGroup + c));
    }
    root["children"] = std::move(children);
    objects.push_back(std::move(root));
  }
  return tarvelo::Json{{"objects", objects}}.dump(1);
}

// Set by main before the benchmarks run, because a registered benchmark function receives only its
// state.
std::string g_file;

void BM_LoadScene5000(benchmark::State& state) {
  // Built outside the loop, so its construction is not timed.
  tarvelo::ContentLibrary content(std::filesystem::path(g_file).parent_path().string());
  size_t objects = 0;
  for (auto _ : state) {
    // A new scene for each iteration keeps objects from piling up across loads.
    auto scene = std::make_unique<tarvelo::Scene>("Bench", 0);
    std::vector<std::string> errors;
    // After SkipWithError the loop has to be left by hand. A failed run yields no median, which
    // main turns into exit code 1.
    if (!tarvelo::LoadSceneFile(content, g_file, *scene, errors)) {
      state.SkipWithError(errors.empty() ? "refused" : errors.front().c_str());
      break;
    }
    // Must be read before the reset below empties the pointer.
    objects = scene->Objects().size();
    state.PauseTiming();  // tearing the scene down is not part of loading it
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}

// Each repetition times five loads, and the five repetitions are reduced to aggregates, among them
// the median that MedianReporter picks up.
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the usual console output while keeping the median for main's figure line.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // Stays negative until a median arrives; real times cannot be negative. The value is in
  // milliseconds because the benchmark is registered with that unit.
  double medianMs = -1;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median" && !run.error_occurred) medianMs = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace bench

int main(int argc, char** argv) {
  tarvelo::Log::SetQuiet(true);
  // The process id in the name keeps concurrent runs out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvelo-bench-sceneload-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  bench::g_file = (dir / "Generated.json").string();
  const std::string text = bench::GenerateScene();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before any benchmark reads it.
  std::ofstream(bench::g_file, std::ios::binary) << text;
  std::printf("generated scene: %d objects, 3 components each, %zu bytes\n", bench::kGroups * bench::kPerGroup,
              text.size());

  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Runs before the median check so the folder is removed on the failure path too.
  std::filesystem::remove_all(dir);
  if (reporter.medianMs < 0) return 1;
  std::printf("figure scene_load_5000 %.1f ms\n", reporter.medianMs);
  return 0;
}
