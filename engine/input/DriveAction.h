#pragma once
namespace tarvelo {
// What an on-screen driving button does while it is held.
enum class DriveAction { Throttle, Brake, Left, Right, Handbrake };
inline constexpr int kDriveActionCount = 5;
}  // namespace tarvelo
