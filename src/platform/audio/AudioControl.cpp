/*
 * Holds the game-wide sound settings in plain variables without a lock. Setters only store,
 * clamping volumes to 0..1; AudioSystem copies the values into its mixer, so a change is heard
 * after its next frameEnd().
 */
#include "platform/audio/AudioControl.h"

#include <algorithm>

namespace furrow {

namespace {
bool g_paused = false;
float g_volume = 1.0f;
float g_effects = 1.0f;
} // namespace

void setAudioPaused(bool paused) {
    g_paused = paused;
}
bool audioPaused() {
    return g_paused;
}

void setMasterVolume(float volume) {
    g_volume = std::clamp(volume, 0.0f, 1.0f);
}
float masterVolume() {
    return g_volume;
}

} // namespace furrow

namespace furrow {

void setEffectsVolume(float volume) {
    g_effects = std::clamp(volume, 0.0f, 1.0f);
}
float effectsVolume() {
    return g_effects;
}

} // namespace furrow
