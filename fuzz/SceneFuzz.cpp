// Feeds arbitrary bytes to the scene loader as a scene file. A scene that loads is also written
// back, its events fired and its inactive objects copied, so those paths see odd data too.
// The content reader is also checked against nlohmann's parser: both accept the same texts
// (but for keys given twice, the nesting depth and text after a NUL byte, which the reader
// refuses) with the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"
#include "engine/data/JsonReader.h"
#include "tests/engine/data/TestComponents.h"

using namespace tarvelo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

namespace {
void CheckReaderAgreesWithNlohmann(std::string_view text) {
  JsonDocument doc;
  std::string error;
  const bool mine = doc.Parse(text, nullptr, &error);
  const Json theirs = Json::parse(text.begin(), text.end(), nullptr, false);
  if (mine) {
    if (theirs.is_discarded() || Json::parse(doc.Root().dump()) != theirs) {
      std::fprintf(stderr, "the reader accepted what nlohmann refuses or reads otherwise\n");
      std::abort();
    }
  } else if (!theirs.is_discarded() && text.find('\0') == std::string_view::npos &&  // nlohmann stops at a NUL
             error.find("is given twice") == std::string::npos &&
             error.find("nested deeper") == std::string::npos) {
    std::fprintf(stderr, "the reader refused what nlohmann accepts: %s\n", error.c_str());
    std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckReaderAgreesWithNlohmann(std::string_view(reinterpret_cast<const char*>(data), size));
  // A fresh library each time: what one input loads must not change how the next one behaves.
  ContentLibrary content(TARVELO_FUZZ_CONTENT);
  std::vector<std::string> errors;
  {
    Scene scene("fuzz", 0);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (LoadSceneText(content, "fuzz.json", text, scene, errors)) {
      std::vector<GameObject*> roots = scene.Roots();
      for (GameObject* root : roots) (void)WriteObject(*root, &content).dump();
      for (GameObject* root : roots) {
        for (auto* probe : root->GetComponentsInChildren<test::Probe>(true)) {
          probe->Fire();
          probe->Score(7);
        }
      }
      if (roots.size() >= 2 && !roots[0]->activeSelf()) {
        GameObject* copy = Instantiate(*roots[0], &roots[1]->transform());
        (void)WriteObject(*copy, &content).dump();
      }
    }
  }
  Runtime::Reset();
  return 0;
}
