#pragma once
// The game-wide sound switches: a global pause (the pause panel, the menu's
// sound button) and a master volume. The sound system reads them each frame.

namespace furrow {

void setAudioPaused(bool paused);
bool audioPaused();

// 0 (silent) to 1 (full).
void setMasterVolume(float volume);
float masterVolume();

} // namespace furrow
