#pragma once
namespace tarvelo {
// Installs the silent recorder as the audio backend of a headless run, so nothing opens a sound
// device and play scripts can check what would have been heard. (A windowed run opens the
// device with its window.)
void SetUpSound(bool headless);
}  // namespace tarvelo
