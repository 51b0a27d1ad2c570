#pragma once
// The game-wide sound switches: a global pause (the pause panel, the menu's
// sound button), a master volume and an effects volume. The sound system reads them each frame.

namespace furrow {

void setAudioPaused(bool paused);
bool audioPaused();

// 0 (silent) to 1 (full).
void setMasterVolume(float volume);
float masterVolume();
// The effects are the sounds that play once (clicks, coins, animals, the
// win and fail jingles), apart from the loops (engines, the water pump):
// 0 to 1, under the master volume.
void setEffectsVolume(float volume);
float effectsVolume();

} // namespace furrow
