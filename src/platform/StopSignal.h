#pragma once
// Stopping on request from outside: SIGTERM, SIGINT and SIGHUP end the run
// the same way with or without a window. The frame in progress finishes,
// the engine quits with code 0 after it and the store commits on the way
// out. A second signal of the same kind ends the game at once, for a run
// that no longer finishes its frames.

namespace furrow {

// Installs the handlers; call once, before the first frame.
void catchStopSignals();

// Whether one of those signals has arrived.
bool stopSignalled();

} // namespace furrow
