// Feeds arbitrary bytes to the loader as a template file. A template that loads is written
// back and copied twice (under an object of a scene, and a copy of that copy), so the copy and
// reference fix-ups see odd data too.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Content.h"

using namespace tarvelo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ContentLibrary content(TARVELO_FUZZ_CONTENT);
  {
    Scene holder("template", -1);
    Scene scene("fuzz", 0);
    std::vector<std::string> errors;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (GameObject* root = detail::LoadTemplateText(content, "templates/Fuzz.json", text, holder, errors)) {
      (void)WriteObject(*root, &content).dump();
      GameObject* parent = scene.Create("Parent");
      GameObject* copy = Instantiate(*root, &parent->transform());
      GameObject* again = Instantiate(*copy, &parent->transform());
      (void)WriteObject(*again, &content).dump();
    }
  }
  Runtime::Reset();
  return 0;
}
