#pragma once
// Game time. Game code never reads the wall clock: it reads these values,
// which the engine advances once per frame.

namespace furrow {

struct Time {
    static constexpr double fixedStep = 0.02; // seconds of game time per physics step
    static constexpr int maxFixedStepsPerFrame = 8;

    double frameTime = 0.0; // real seconds of the current frame
    double deltaTime = 0.0; // frameTime * timeScale (the fixed step inside fixed steps)
    double gameTime = 0.0;  // sum of scaled frame times
    double fixedTime = 0.0; // game time of the last physics step
    double realTime = 0.0;  // sum of unscaled frame times
    double timeScale = 1.0;
    long long frameCount = 0;
    int fixedStepsThisFrame = 0; // physics steps the current frame ran
    double accumulator = 0.0;    // game time not yet consumed by physics steps
};

} // namespace furrow
