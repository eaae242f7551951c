#pragma once
// A content folder written by the test into a fresh temporary directory, the small template and
// resources most data tests share, and helpers to load scene text and compare written JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Scene.h"
#include "engine/data/Content.h"

namespace tarvelo::test {

class TempContent {
 public:
  TempContent() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tarvelo-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    if (info) name += std::string("-") + info->name();
    dir_ = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }

  void Write(const std::string& rel, const std::string& text) const {
    const std::filesystem::path p = Path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // A template "Marker" whose Probe refers into itself (object, component and a binding), a
  // palette and a sound table that names the template.
  void WriteShared() const {
    Write("templates/Marker.json", R"({
      "name": "Marker",
      "transform": {"position": [0, 0, 7], "rotation": [0, 90, 0]},
      "components": [
        {"type": "Probe", "fields": {"target": "Marker/Flag", "receiver": "Marker/Flag", "pivot": "Marker",
          "onFire": [{"target": "Marker/Flag", "component": "Receiver", "operation": "Ping"}]}}
      ],
      "children": [{"name": "Flag", "components": [{"type": "Receiver"}]}]
    })");
    Write("resources/Palette.json", R"({"type": "Palette", "fields": {"colors": [
      {"PrefKey": "Red", "price": 10, "owned": true, "color": "#ff0000"},
      {"price": 25, "color": [0, 1, 0, 0.5]}]}})");
    Write("resources/Sounds.json",
          R"({"type": "SoundTable", "fields": {"GlobalVolume": 0.5, "audio": {"PopUp": "pop"}, "prefab": {"template": "Marker"}}})");
  }

 private:
  std::string dir_;
};

struct Loaded {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("test", 0);
  bool ok = false;
  std::vector<std::string> errors;

  GameObject* Find(std::string_view path) const { return scene->Find(path, true); }
};

inline Loaded LoadText(ContentLibrary& content, const std::string& text, const std::string& file = "scene.json") {
  Loaded out;
  out.ok = LoadSceneText(content, file, text, *out.scene, out.errors);
  return out;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (auto& l : lines) text += l + "\n";
  return text;
}

// Equal JSON, with decimals compared to a few digits (colours and angles pass through floats).
inline bool NearlyEqual(const Json& a, const Json& b, double tolerance = 1e-4) {
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tolerance;
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!NearlyEqual(a[i], b[i], tolerance)) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !NearlyEqual(it.value(), *other, tolerance)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace tarvelo::test
