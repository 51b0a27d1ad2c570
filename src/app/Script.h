#pragma once
// Automation scripts: the way tests and people drive whole runs. One command
// a line, "#" starts a comment; see docs/scripts.md for the commands.

#include "platform/Engine.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace furrow {

class ScriptRunner {
  public:
    // Runs one frame of the game (the game loop's own frame: input, engine,
    // drawing); returns false when the game wants to stop.
    using FrameFn = std::function<bool()>;
    // A command added by another module; returns an error text or nothing.
    using Command =
        std::function<std::optional<std::string>(ScriptRunner&, const std::vector<std::string>&)>;

    ScriptRunner(Engine& engine, double frameTime, FrameFn frame);

    // Adds a command (for example "autoplay"); replaces one of the same name.
    static void addCommand(const std::string& name, Command command);

    // Runs the script file; returns the exit code (0 done, 1 failed, 2 unreadable).
    int runFile(const std::string& path);
    // Runs script text; file only names it in messages.
    int runText(const std::string& text);

    // Helpers for commands.
    Engine& engine() { return engine_; }
    double frameTime() const { return frameTime_; }
    // Runs frames for that many seconds of frame time; false if the game stopped.
    bool runFor(double seconds);
    bool runFrames(long long count);
    // Resolves a selector (see docs/scripts.md); null when nothing matches.
    Object* select(const std::string& selector, std::string& error);

  private:
    std::optional<std::string> execute(const std::vector<std::string>& words,
                                       const std::string& rest);
    // Evaluates an expect form; fills what was found when it does not hold.
    std::optional<std::string> check(const std::vector<std::string>& words, const std::string& rest,
                                     bool& holds);
    bool frame();

    Engine& engine_;
    double frameTime_;
    FrameFn frame_;
    std::size_t logStart_ = 0;
    bool stopped_ = false;
};

} // namespace furrow
