#pragma once
// Automation scripts: the way tests and people drive whole runs. One command
// a line, "#" starts a comment; see docs/scripts.md for the commands.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace furrow {

class ScriptRunner;

// A script line cut into words. It remembers where each word starts, so that
// a command can take part of the line exactly as written.
class ScriptLine {
  public:
    explicit ScriptLine(std::string text);

    std::size_t size() const { return words_.size(); }
    const std::string& operator[](std::size_t i) const { return words_[i]; }
    // The line from word `from` up to the end of word `to - 1`, as written.
    std::string text(std::size_t from, std::size_t to) const;
    std::string rest(std::size_t from) const { return text(from, size()); }

  private:
    std::string line_;
    std::vector<std::string> words_;
    std::vector<std::size_t> starts_;
};

// One script command. Built-in and module commands live in one table.
struct ScriptCommand {
    static constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
    // Words after the name: at least `fewest`, at most `most`.
    struct Arity {
        std::size_t fewest = 0;
        std::size_t most = 0;
    };
    // Returns an error text, or nothing when the command did its work.
    using Handler = std::function<std::optional<std::string>(ScriptRunner&, const ScriptLine&)>;

    std::string name;
    Arity arity;
    std::string usage; // the error when the words do not fit the arity
    Handler handler;
};

class ScriptRunner {
  public:
    // Runs one frame of the game (the game loop's own frame: input, engine,
    // drawing); returns false when the game wants to stop.
    using FrameFn = std::function<bool()>;

    // The longest wait a script may ask for, in seconds (a day).
    static constexpr double kLongestWait = 86400.0;

    ScriptRunner(Engine& engine, double frameTime, FrameFn frame);

    // Adds a command (for example "autoplay"); replaces one of the same name.
    static void addCommand(ScriptCommand command);

    // Runs the script file; returns the exit code (app/ExitCode.h): done,
    // failed, or cannot start when the file cannot be read.
    int runFile(const std::string& path);
    // Runs script text.
    int runText(const std::string& text);

    // Helpers for commands.
    Engine& engine() { return engine_; }
    double frameTime() const { return frameTime_; }
    bool stopped() const { return stopped_; }
    // Runs frames for that many seconds of frame time; false if the game stopped.
    bool runFor(double seconds);
    bool runFrames(long long count);
    // Resolves a selector (see docs/scripts.md); null when nothing matches.
    Object* select(const std::string& selector, std::string& error);
    // Evaluates the condition in words [from, to) of the line (an expect form
    // without "expect"); when it does not hold, says what was found.
    std::optional<std::string> check(const ScriptLine& line, std::size_t from, std::size_t to,
                                     bool& holds);
    // Where "mark" found an object, by the selector it was marked with.
    std::map<std::string, Vec3> marks;

  private:
    bool frame();

    Engine& engine_;
    double frameTime_;
    FrameFn frame_;
    LogCapture log_; // "expect log" reads the lines of the run
    bool stopped_ = false;
};

} // namespace furrow
