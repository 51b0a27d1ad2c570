/*
 * Writes a CSV row per frame with the CPU time spent on it. After open has made the file, begin
 * notes the calling thread's CPU clock and end writes the difference, so the two must be called in
 * that order and on the same thread.
 */
#include "app/FrameStats.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace furrow {

namespace {
// A steady clock, so that setting the system's time during play does not shift this figure.
const auto launched = std::chrono::steady_clock::now();
} // namespace

double secondsSinceLaunch() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::unique_ptr<FrameStats> FrameStats::open(const std::string& path, std::string& error) {
    // "e": like the log, never inherited by a program the game starts.
    std::FILE* f = std::fopen(path.c_str(), "we");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::fputs("frame,cpu_ms,physics_steps,draw_calls\n", f);
    return std::unique_ptr<FrameStats>(new FrameStats(f));
}

FrameStats::~FrameStats() {
    std::fclose(file_);
}

void FrameStats::begin() {
    started_ = threadCpuSeconds();
}

void FrameStats::end(long long frame, int physicsSteps, int drawCalls) {
    const double ms = 1e3 * (threadCpuSeconds() - started_);
    std::fprintf(file_, "%lld,%.3f,%d,%d\n", frame, ms, physicsSteps, drawCalls);
}

} // namespace furrow
