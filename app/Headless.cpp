#include "app/Headless.h"

#include <iostream>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace tarvelo {

int RunHeadless(const Options& options, PlayScript* script) {
  // Headless runs are repeatable: a fixed frame time unless told otherwise.
  Time::SetFixedFrameTime(options.fixedDt > 0 ? options.fixedDt : 1.0f / 60.0f);
  long limit = options.frames;
  if (limit < 0 && !script) limit = kDefaultHeadlessFrames;
  long frames = 0;
  while (true) {
    if (script && script->Tick() == PlayScript::Status::Finished) return script->ExitCode();
    if (limit >= 0 && frames >= limit) break;
    Runtime::Frame(Time::FixedFrameTime());
    ++frames;
    if (Runtime::QuitRequested()) break;
  }
  if (script && !script->Finished()) {
    std::cout << "stopped after " << frames << " frames before the script ended" << std::endl;
  }
  return 0;
}

}  // namespace tarvelo
