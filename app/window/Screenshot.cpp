// The `screenshot FILE` play-script command: a PNG of the window as it stands after the last
// frame (drawn again into the back buffer and read back, so it waits for no frame).
#include <filesystem>
#include <iostream>
#include <vector>

#include <stb_image_write.h>

#include "app/PlayScript.h"
#include "app/window/GameWindow.h"

namespace tarvelo {

namespace {

CommandResult Screenshot(const ScriptLine& line) {
  if (line.words.size() != 2) return CommandResult::Bad("screenshot FILE");
  GameWindow* window = GameWindow::Current();
  if (!window) return CommandResult::Bad("screenshot needs a window (this run is headless)");
  window->Render();
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!window->ReadPixels(rgba, width, height)) return CommandResult::Bad("cannot read the window's pixels");
  const std::filesystem::path path(line.words[1]);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    return CommandResult::Bad("cannot write \"" + path.string() + "\"");
  }
  std::cout << "screenshot " << path.string() << " " << width << "x" << height << std::endl;
  return CommandResult::Done();
}

const CommandRegistrar kScreenshot("screenshot", Screenshot);

}  // namespace

}  // namespace tarvelo
