/*
 * Turns hook calls into "label:hook" strings in one process-wide list, so entries of several
 * objects stand in true call order. Nothing here empties the list; tests clear it themselves.
 */
#pragma once
// A component that writes every hook it receives into a shared log, for order tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tarvelo::test {

inline std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public Component {
  TARVELO_COMPONENT(Recorder)

 public:
  std::string label = "R";
  // Off by default, so Frame calls don't fill logs that are about other hooks.
  bool recordFrames = false;

  void OnCreated() override { Note("created"); }
  void OnActivated() override { Note("activated"); }
  void OnFirstFrame() override { Note("first-frame"); }
  void OnFrame() override {
    if (recordFrames) Note("frame");
  }
  void OnAfterFrame() override {
    if (recordFrames) Note("after-frame");
  }
  void OnDeactivated() override { Note("deactivated"); }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  void Note(const char* hook) { HookLog().push_back(label + ":" + hook); }
};

}  // namespace tarvelo::test
