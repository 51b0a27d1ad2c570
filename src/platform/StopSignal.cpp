#include "platform/StopSignal.h"

#include <csignal>
#include <initializer_list>

namespace furrow {

namespace {

volatile std::sig_atomic_t g_stopped = 0;

extern "C" void noteStop(int) {
    g_stopped = 1;
}

} // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    // The handler undoes itself: the same signal again takes its default course.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool stopSignalled() {
    return g_stopped != 0;
}

} // namespace furrow
