#include "app/ControlCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/input/DriveButton.h"
#include "engine/input/SteeringWheel.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CoveredByDesign.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSettings.h"

namespace tarvelo {
namespace {

// Below this a label is hard to read on its button (the large-text rule of accessibility
// guidelines, since labels are bold and large).
constexpr float kMinContrast = 3;

bool IsControl(Component& c) {
  return dynamic_cast<Button*>(&c) || dynamic_cast<Slider*>(&c) || dynamic_cast<InputField*>(&c) ||
         dynamic_cast<DriveButton*>(&c) || dynamic_cast<SteeringWheel*>(&c);
}

std::vector<Component*> Controls(Scene& scene) {
  std::vector<Component*> out;
  for (const auto& o : scene.Objects()) {
    for (const auto& c : o->Components()) {
      if (c->enabled() && IsControl(*c)) out.push_back(c.get());
    }
  }
  return out;
}

bool Within(const GameObject* o, const GameObject& root) {
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->Parent()) {
    if (&t->gameObject() == &root) return true;
  }
  return false;
}

// Shows what of the control's own is hidden (itself and its parents), as the game would to let
// the player reach it; Restore hides it again.
struct Shown {
  std::vector<GameObject*> switched;
  explicit Shown(GameObject& control) {
    for (Transform* t = &control.transform(); t; t = t->Parent()) {
      if (!t->gameObject().activeSelf()) switched.push_back(&t->gameObject());
    }
    for (auto it = switched.rbegin(); it != switched.rend(); ++it) (*it)->SetActive(true);
  }
  ~Shown() {
    for (GameObject* o : switched) o->SetActive(false);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
};

std::string Size(const CheckedWindow& w) { return std::to_string(w.width) + "x" + std::to_string(w.height); }

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const Color& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
Color Over(const Color& top, const Color& under) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}
float Contrast(const Color& a, const Color& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The object whose picture a text is drawn on: its nearest parent with an Image.
const GameObject* LabelGround(Text& label) {
  for (Transform* t = label.transform().Parent(); t; t = t->Parent()) {
    if (t->gameObject().GetComponent<Image>()) return &t->gameObject();
  }
  return nullptr;
}

// Each label of a button against the button as drawn (its colour under the button's own tint,
// over a mid-grey scene where it lets the scene through).
void CheckLabels(const std::string& sceneName, Button& button, std::vector<std::string>& problems) {
  const Image* image = button.gameObject().GetComponent<Image>();
  if (!image) return;
  const Color tint = button.Tint();
  const Color drawn{image->color.r * tint.r, image->color.g * tint.g, image->color.b * tint.b, image->color.a * tint.a};
  const Color face = Over(drawn, {0.5f, 0.5f, 0.5f, 1});
  for (Text* label : button.gameObject().GetComponentsInChildren<Text>(true)) {
    if (label->text.empty() || LabelGround(*label) != &button.gameObject()) continue;
    const float contrast = Contrast(Over(label->color, face), face);
    if (contrast < kMinContrast) {
      char ratio[16];
      std::snprintf(ratio, sizeof ratio, "%.1f", contrast);
      problems.push_back(sceneName + ": " + label->gameObject().Path() + ": label hard to read on its button (contrast " +
                         ratio + ":1, needs " + std::to_string(static_cast<int>(kMinContrast)) + ":1)");
    }
  }
}

void CheckControl(const std::string& sceneName, Component& control, const CheckedWindow& window,
                  std::vector<std::string>& problems) {
  GameObject& o = control.gameObject();
  if (o.GetComponentInParent<CoveredByDesign>()) return;
  Shown shown(o);
  UiNode node;
  if (!UiLayout::Find(o, node)) return;  // not on a canvas
  const glm::vec2 centre = node.box.Center();
  const std::string at = " at " + Size(window);
  // Scrolled out of its view: scrolled back when wanted.
  if (!node.clip.Contains(centre) && o.GetComponentInParent<ScrollView>()) return;
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(window.width) ||
      centre.y > static_cast<float>(window.height)) {
    problems.push_back(sceneName + ": " + o.Path() + ": off the screen" + at);
    return;
  }
  GameObject* met = UiEvents::ElementAt(centre);
  if (met && Within(met, o)) return;
  problems.push_back(sceneName + ": " + o.Path() + ": covered at its centre by " +
                     (met ? met->Path() : std::string("nothing that takes a press")) + at);
}

}  // namespace

std::vector<CheckedWindow> ControlCheckWindows() { return {{1280, 720}, {800, 600}, {2520, 1080}}; }

std::vector<std::string> CheckSceneControls(const std::vector<std::string>& scenes,
                                            const std::vector<CheckedWindow>& windows) {
  std::vector<std::string> problems;
  const int oldWidth = UiSettings::ScreenWidth(), oldHeight = UiSettings::ScreenHeight();
  for (const std::string& name : scenes) {
    if (!SceneManager::LoadScene(name)) continue;
    // The load, then the first frames' set-up (controllers show and hide their panels).
    for (int i = 0; i < 3; ++i) Runtime::Frame(Time::FixedFrameTime());
    Scene* scene = SceneManager::ActiveScene();
    if (!scene || scene->name != name) continue;  // refused: the data check says why
    const std::vector<Component*> controls = Controls(*scene);
    for (Component* c : controls) {
      if (auto* button = dynamic_cast<Button*>(c)) CheckLabels(name, *button, problems);
    }
    for (const CheckedWindow& w : windows) {
      UiSettings::SetScreenSize(w.width, w.height);
      for (Component* c : controls) CheckControl(name, *c, w, problems);
    }
  }
  UiSettings::SetScreenSize(oldWidth, oldHeight);
  return problems;
}

int CheckControls(const std::string& contentDir, std::ostream& out) {
  std::vector<std::string> errors;
  if (!LoadSceneList(contentDir, &errors)) {
    for (auto& e : errors) out << e << "\n";
    return 1;
  }
  // The player's settings stay as they are: the scenes run on a store of their own.
  Prefs::Open(":memory:");
  Time::SetFixedFrameTime(1.0f / 60.0f);
  std::vector<std::string> names;
  for (int i = 0; i < 100000 && static_cast<int>(names.size()) < SceneManager::SceneCountInBuildSettings(); ++i) {
    const std::string n = SceneManager::NameOf(i);
    if (!n.empty()) names.push_back(n);
  }
  const std::vector<CheckedWindow> windows = ControlCheckWindows();
  const std::vector<std::string> problems = CheckSceneControls(names, windows);
  Runtime::Reset();
  Prefs::Close();
  for (const std::string& p : problems) out << p << "\n";
  if (!problems.empty()) {
    out << problems.size() << " control problem" << (problems.size() == 1 ? "" : "s") << "\n";
    return 1;
  }
  out << "controls ok: every control of " << names.size() << " scenes takes a press at its centre at "
      << windows.size() << " window sizes\n";
  return 0;
}

}  // namespace tarvelo
