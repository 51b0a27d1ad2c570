#pragma once
// --stats FILE: one CSV row per frame, so a run can be judged frame by frame.

#include <cstdio>
#include <memory>
#include <string>

namespace furrow {

class FrameStats {
  public:
    // The file, with its header written; null and error set when it cannot be made.
    static std::unique_ptr<FrameStats> open(const std::string& path, std::string& error);
    ~FrameStats();

    // Around one whole frame: the CPU the main thread spent between the two.
    // Frames count from 1.
    void begin();
    void end(long long frame, int physicsSteps, int drawCalls);

  private:
    explicit FrameStats(std::FILE* file) : file_(file) {}

    std::FILE* file_;
    double started_ = 0.0;
};

// CPU seconds the calling thread has used.
double threadCpuSeconds();
// Wall seconds since the program's static set-up, which runs just after the
// system loaded it: what a player waits from launch.
double secondsSinceLaunch();

} // namespace furrow
