#pragma once
// The HUD's answer to a cone hit: the counter swells for a moment, the
// screen's edges flash red and fade, and from the last allowed hit on a
// warning stays up. It runs on frame time, so it plays out on a frozen
// game too.

#include "platform/Describe.h"

#include <vector>

namespace furrow {

class HitFlash : public Component {
  public:
    Handle<Object> counter; // swells with each hit
    Handle<Object> edges;   // the red frame; its images fade out
    Handle<Object> warning; // shown from the last allowed hit on
    float duration = 0.5f;  // seconds the swell and the flash last
    float swell = 0.25f;    // how much bigger the counter grows at most

    // A hit; lastAllowed puts the warning up.
    void flash(bool lastAllowed);
    // How far the current flash has gone, 0..1 (1: none playing).
    float progress() const { return progress_; }

    void lateUpdate() override;
    static void describe(ClassBuilder<HitFlash>& c);

  private:
    void show(float t);
    float progress_ = 1.0f;
    std::vector<float> edgeAlpha_; // the frame's own alphas, read at the first flash
};

} // namespace furrow
