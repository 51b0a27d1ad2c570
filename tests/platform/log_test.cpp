/*
 * Checks where a log line goes: to the terminal, to the log file and to the lines kept in memory
 * for tests. A test logs through logLine, then compares what StderrCapture caught, what readText
 * finds on disk and what logged() or a LogCapture holds. Echo, verbosity and the open file are
 * global settings, so the fixture resets them after each test. The later tests look at the file
 * itself: appending, permissions, inheritance by child programs and paths that cannot be opened.
 */
#include "platform/Log.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace furrow {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Sends everything written to stderr into a scratch file until take().
class StderrCapture {
  public:
    StderrCapture() : scratch_(std::tmpfile()) {
        // Text still buffered from before belongs to the real stderr and must leave before the
        // switch.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(::fileno(scratch_), STDERR_FILENO);
    }
    // Puts stderr back even when a test returns early without calling take(); after take() the
    // restore does nothing.
    ~StderrCapture() {
        restore();
        std::fclose(scratch_);
    }
    // A copy would close the same scratch file and saved descriptor twice.
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture: stderr is put back first, which also flushes the last text into the
    // scratch file. Anything written later goes to the real stderr.
    std::string take() {
        restore();
        std::string text;
        // The duplicated descriptor shares its file offset with scratch_, so after the writes it
        // stands at the end.
        std::rewind(scratch_);
        for (int c = std::fgetc(scratch_); c != EOF; c = std::fgetc(scratch_))
            text.push_back(char(c));
        return text;
    }

  private:
    // Can run more than once, since saved_ is -1 whenever stderr is already in place.
    void restore() {
        if (saved_ < 0) return;
        // Must come before the descriptor is switched back, or buffered text would miss the
        // scratch file.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* scratch_ = nullptr;
    int saved_ = -1;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log is global: every test leaves the echo on, quiet, and no file open.
class LogTest : public testing::Test {
  protected:
    void TearDown() override {
        closeLogFile();
        setLogEcho(true);
        setLogVerbose(false);
    }

    TempFolder folder;
};

TEST_F(LogTest, TheTerminalShowsWarningsAndErrorsUnlessTheRunIsVerbose) {
    // Lines from earlier tests may still be in the list, so only those added from here on are
    // compared.
    const std::size_t before = test::logged().size();
    StderrCapture capture;
    logLine(LogLevel::debug, "Check1");
    logLine(LogLevel::info, "Attach");
    logLine(LogLevel::warning, "no clip");
    logLine(LogLevel::error, "cannot save");
    setLogVerbose(true);
    logLine(LogLevel::debug, "hand1");
    logLine(LogLevel::info, "Up");
    // Echo off silences even errors in a verbose run, yet the line is still kept in memory, as the
    // second check shows.
    setLogEcho(false);
    logLine(LogLevel::error, "silent bench");
    EXPECT_EQ(capture.take(), "warning: no clip\nerror: cannot save\ndebug: hand1\ninfo: Up\n");

    const std::vector<std::string> kept(test::logged().begin() + long(before),
                                        test::logged().end());
    EXPECT_EQ(kept, (std::vector<std::string>{"Check1", "Attach", "no clip", "cannot save", "hand1",
                                              "Up", "silent bench"}));
}

TEST_F(LogTest, ACaptureKeepsTheLinesWrittenWhileItLivesAndOnlyThose) {
    setLogEcho(false);
    logLine(LogLevel::info, "before");
    // Captures can nest: a line logged while both live goes to both, so the outer one also holds
    // "two".
    LogCapture outer;
    logLine(LogLevel::info, "one");
    {
        LogCapture inner;
        logLine(LogLevel::warning, "two\x1b");
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"two\\x1b"}));
    }
    logLine(LogLevel::debug, "three");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two\\x1b", "three"}));
}

TEST_F(LogTest, ControlCharactersAreWrittenEscaped) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x9b31m"
    // would read as one escape. Control characters and bytes that are not valid UTF-8 become \xNN
    // byte by byte, so a two-byte control character gives two escapes.
    const Case cases[] = {
        {"line 1: unknown command \x1b]0;owned\x07", "line 1: unknown command \\x1b]0;owned\\x07"},
        {"two\nlines\r", "two\\x0alines\\x0d"},
        {"tab\tdel\x7f", "tab\\x09del\\x7f"},
        {"C1 \xc2\x9b"
         "31m",
         "C1 \\xc2\\x9b31m"}, // the one-character CSI in UTF-8
        {"stray \x9b and cut \xc3", "stray \\x9b and cut \\xc3"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x86\x92",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x86\x92"}, // kept as UTF-8
    };
    const fs::path path = folder.path() / "furrow.log";
    openLogFile(path);
    std::string filed;
    StderrCapture capture;
    std::string echoed;
    for (const Case& c : cases) {
        logLine(LogLevel::warning, c.text);
        EXPECT_EQ(test::logged().back(), c.shown);
        echoed += "warning: " + c.shown + "\n";
    }
    EXPECT_EQ(capture.take(), echoed);
    EXPECT_EQ(readText(path), echoed);
}

TEST_F(LogTest, FileGetsEveryLaterLineAppendedAsItIsWritten) {
    const fs::path path = folder.path() / "furrow.log";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // log opens the file.
    std::ofstream(path) << "from an earlier run\n";
    setLogEcho(false);
    logLine(LogLevel::info, "before the file");
    openLogFile(path);
    logLine(LogLevel::debug, "Check1");
    logLine(LogLevel::error, "cannot save");
    // Read while the file is still open: each line must already be on disk.
    EXPECT_EQ(readText(path), "from an earlier run\ndebug: Check1\nerror: cannot save\n");

    closeLogFile();
    logLine(LogLevel::info, "after closing");
    EXPECT_EQ(readText(path), "from an earlier run\ndebug: Check1\nerror: cannot save\n");
}

TEST_F(LogTest, FileIsOnlyTheOwnersEvenUnderAnOpenUmask) {
    const fs::path fresh = folder.path() / "fresh.log";
    const fs::path older = folder.path() / "older.log";
    std::ofstream(older) << "from an earlier run\n";
    fs::permissions(older, fs::perms(0644));
    // With no mask the system removes no permission bits, so the narrow mode has to come from
    // openLogFile. The older file starts at 0644 and must be tightened, as a mode given at
    // creation would not touch it.
    const mode_t saved = ::umask(0);
    for (const fs::path& path : {fresh, older}) {
        openLogFile(path);
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << path;
    }
    ::umask(saved);
}

// The descriptors of this process open on that file, with their flags.
std::vector<int> descriptorFlags(const fs::path& file) {
    std::vector<int> flags;
    // On Linux each entry here is a link named after a descriptor number and pointing to the open
    // file. The match is on the exact path, so the argument must be absolute and free of links.
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd")) {
        // A descriptor can be gone by the time its link is read; with an error code that gives an
        // empty path, which matches nothing, and no exception.
        std::error_code error;
        if (fs::read_symlink(e.path(), error) != file) continue;
        flags.push_back(::fcntl(std::stoi(e.path().filename().string()), F_GETFD));
    }
    return flags;
}

TEST_F(LogTest, FileIsNotInheritedByProgramsTheGameStarts) {
    const fs::path path = folder.path() / "furrow.log";
    openLogFile(path);
    const std::vector<int> flags = descriptorFlags(path);
    // Stops the test here if the count is off, because the next check reads the first entry.
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_TRUE(flags[0] & FD_CLOEXEC);
    closeLogFile();
    EXPECT_TRUE(descriptorFlags(path).empty());
}

TEST_F(LogTest, UnopenableFileIsLoggedAndTheLogCarriesOn) {
    const fs::path target = folder.path() / "elsewhere.txt";
    std::ofstream(target) << "keep\n";
    fs::create_symlink(target, folder.path() / "linked.log");
    setLogEcho(false);
    // Two ways to fail: a folder that does not exist and a symbolic link. In both the last logged
    // line must name the path, and logging must go on.
    for (const fs::path& path :
         {folder.path() / "missing" / "furrow.log", folder.path() / "linked.log"}) {
        openLogFile(path);
        ASSERT_FALSE(test::logged().empty());
        EXPECT_NE(test::logged().back().find(path.string()), std::string::npos)
            << test::logged().back();
        logLine(LogLevel::info, "still here");
        EXPECT_EQ(test::logged().back(), "still here");
    }
    EXPECT_FALSE(fs::exists(folder.path() / "missing" / "furrow.log"));
    EXPECT_EQ(readText(target), "keep\n") << "a link is not followed";
}

} // namespace
} // namespace furrow
