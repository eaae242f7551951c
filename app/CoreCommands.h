#pragma once
namespace tarvelo {
// Registers the play-script commands the runtime serves on its own: scenes, waits, settings,
// object state and bound operations.
void RegisterCoreCommands();
}  // namespace tarvelo
