#pragma once
// The application as the platform sees it: where its files live, its identifier, opening links,
// quitting, the screen sleep setting and the device's figures. Main thread only.
#include <string>
#include <vector>

namespace tarvelo {

class Application {
 public:
  // Screen sleep settings: never dim, or leave it to the system.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleep = -2;

  // Figures of the device; a field left at 0 is measured.
  struct DeviceFigures {
    int processors = 0;
    int systemMemoryMB = 0;
    int graphicsMemoryMB = 0;
  };

  // The persistent data folder: $XDG_DATA_HOME/tarvelo, else $HOME/.local/share/tarvelo, unless
  // SetDataFolder chose another (--data-dir). Created on first use; no trailing slash.
  static std::string DataFolder();
  // The folder of the log: $XDG_STATE_HOME/tarvelo, else $HOME/.local/state/tarvelo, or the
  // folder SetDataFolder chose (--data-dir keeps everything in one place). Created on first use.
  static std::string StateFolder();
  static void SetDataFolder(const std::string& dir);
  // Why the default folders cannot be found (neither the XDG variable nor HOME is set to an
  // absolute path), or empty when they can. The game refuses to start rather than scatter the
  // player's files in whatever folder it was started from.
  static std::string FolderProblem();

  // The application's identifier, as the store knows it ("market://details?id=" + Identifier()).
  static const std::string& Identifier();
  static void SetIdentifier(const std::string& identifier);

  // Opens a market, https or http link with the desktop's handler; other schemes are refused.
  // Headless runs only record and log the link. Returns whether the link was accepted.
  static bool OpenURL(const std::string& url);
  static void SetHeadless(bool headless);
  static bool Headless();
  // Links accepted while headless, oldest first.
  static const std::vector<std::string>& OpenedURLs();

  // Asks the frame loop to stop and runs the quit hooks (once per run).
  static void Quit();
  // While set, Quit is logged and does nothing: random play presses every button, a quit
  // button too, and must not end the run it plays in.
  static void SetQuitIgnored(bool ignored);

  // Seconds of inactivity before the screen sleeps, kNeverSleep or kSystemSleep; the window
  // layer applies it.
  static int SleepTimeout();
  static void SetSleepTimeout(int timeout);

  static int ProcessorCount();
  static int SystemMemoryMB();
  // Unknown on most desktops: estimated from system memory unless overridden.
  static int GraphicsMemoryMB();
  static void OverrideDevice(const DeviceFigures& figures);
};

}  // namespace tarvelo
