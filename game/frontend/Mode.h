#pragma once
// The game modes a gameplay scene can run in, as stored under "SelectedMode".
namespace tarvelo {

enum class Mode { Career = 0, Parking = 1, Stunts = 2, Drift = 3 };

}  // namespace tarvelo
