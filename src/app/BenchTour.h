#pragma once
// --bench: one fixed tour that any player can run to compare machines and
// any change can be judged by: the menu and three busy levels drawn, then
// every level played headless by the autopilot; one table at the end.

#include "app/CommandLine.h"

namespace furrow {

// Runs the tour (the drawn part only with a window); returns the exit code.
int runBenchTour(const Options& options);

} // namespace furrow
