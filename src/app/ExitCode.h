#pragma once
// The codes a run of the game ends with. The README and the man page list
// them for players; keep the three the same.

namespace furrow {

enum ExitCode : int {
    kExitDone = 0,
    kExitFailed = 1,       // a script's check failed, or the autopilot lost its level
    kExitCannotStart = 2,  // a bad command line, script, store or window
    kExitBadContent = 3,   // a content file that cannot be loaded
    kExitProgressLost = 4, // the run ended with progress the store could not save
    kExitFault = 5,        // a fault in the game's code; the log names the object
};

} // namespace furrow
