#ifdef __EMSCRIPTEN__
#include "app/window/WebPage.h"

#include <emscripten.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredFiles.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo::WebPage {

void PersistFiles() {
  EM_ASM({
    if (Module.tarveloPage) Module.tarveloPage.persist();
  });
}

int PageWidth() {
  return EM_ASM_INT({ return typeof window === 'undefined' ? 0 : Math.floor(window.innerWidth); });
}

int PageHeight() {
  return EM_ASM_INT({ return typeof window === 'undefined' ? 0 : Math.floor(window.innerHeight); });
}

void FirstFrameDrawn() {
  EM_ASM({
    if (Module.tarveloPage) Module.tarveloPage.firstFrame();
  });
}

void Ended() {
  EM_ASM({
    if (Module.tarveloPage) Module.tarveloPage.ended();
  });
}

namespace {
// Every write that is durable on a disk is made durable in IndexedDB too.
const bool kPersistAfterWrites = [] {
  StoreTrace::SetAfterDone([](std::string_view) { PersistFiles(); });
  return true;
}();
}  // namespace

}  // namespace tarvelo::WebPage

// What the page can ask of the running game (the browser suite does, to find where a finger
// would press and to see what a player would see): an object by path, as JSON text.
//   {"scene": NAME, "tilt": [x, y] as steering reads it, "found": bool, "active": bool, "box": [x, y, w, h] in drawable pixels or null,
//    "text": the object's text field or Text, or null, "position": [x, y, z], "euler": [x, y, z]}
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarvelo_inspect(const char* path) {
  using tarvelo::GameObject;
  static std::string reply;
  nlohmann::json j;
  const tarvelo::Scene* scene = tarvelo::SceneManager::ActiveScene();
  j["scene"] = scene ? scene->name : "";
  GameObject* o = tarvelo::FindObject(path, true);
  j["found"] = o != nullptr;
  const glm::vec2 tilt = tarvelo::Input::Tilt();
  j["tilt"] = {tilt.x, tilt.y};
  if (o) {
    j["active"] = o->activeInHierarchy();
    tarvelo::UiNode node;
    if (o->activeInHierarchy() && tarvelo::UiLayout::Find(*o, node)) {
      j["box"] = {node.box.x, node.box.y, node.box.w, node.box.h};
    } else {
      j["box"] = nullptr;
    }
    if (const auto* field = o->GetComponent<tarvelo::InputField>()) {
      j["text"] = field->text;
    } else if (const auto* text = o->GetComponent<tarvelo::Text>()) {
      j["text"] = text->text;
    } else {
      j["text"] = nullptr;
    }
    const glm::vec3 p = o->transform().Position();
    const glm::vec3 e = o->transform().EulerAngles();
    j["position"] = {p.x, p.y, p.z};
    j["euler"] = {e.x, e.y, e.z};
  }
  reply = j.dump();
  return reply.c_str();
}

// The phone's keyboard: the page asks, inside the touch that ends at (x, y) in drawable pixels
// from the bottom left, whether it lands on a text field (browsers open the keyboard only from
// within a gesture), and hands over what the keyboard types.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelo_text_field_at(float x, float y) {
  tarvelo::UiPointerTarget* target = tarvelo::UiEvents::TargetAt({x, y});
  return dynamic_cast<tarvelo::InputField*>(target) != nullptr ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int tarvelo_typing() { return tarvelo::UiEvents::Focused() != nullptr ? 1 : 0; }

extern "C" EMSCRIPTEN_KEEPALIVE void tarvelo_type(const char* text) { tarvelo::InputFeed::Text(text); }

// A stored whole number (coins and the like) as the game holds it now; `fallback` when unset.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelo_pref_int(const char* key, int fallback) {
  return tarvelo::Prefs::GetInt(key, fallback);
}
#endif
