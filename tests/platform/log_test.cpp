#include "platform/Log.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace furrow {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Sends everything written to stderr into a scratch file until take().
class StderrCapture {
  public:
    StderrCapture() : scratch_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(::fileno(scratch_), STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        std::fclose(scratch_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string take() {
        restore();
        std::string text;
        std::rewind(scratch_);
        for (int c = std::fgetc(scratch_); c != EOF; c = std::fgetc(scratch_))
            text.push_back(char(c));
        return text;
    }

  private:
    void restore() {
        if (saved_ < 0) return;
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

// The log is global: every test leaves the echo on and no file open.
class LogTest : public testing::Test {
  protected:
    void TearDown() override {
        closeLogFile();
        setLogEcho(true);
    }

    TempFolder folder;
};

TEST_F(LogTest, KeepsLinesInOrderAndEchoesThemUnlessTurnedOff) {
    const std::size_t before = logLines().size();
    StderrCapture capture;
    logLine("Check1");
    setLogEcho(false);
    logLine("Attach");
    setLogEcho(true);
    logLine("farming.Exit");
    EXPECT_EQ(capture.take(), "Check1\nfarming.Exit\n");

    ASSERT_EQ(logLines().size(), before + 3);
    EXPECT_EQ(logLines()[before], "Check1");
    EXPECT_EQ(logLines()[before + 1], "Attach");
    EXPECT_EQ(logLines()[before + 2], "farming.Exit");
}

TEST_F(LogTest, FileGetsLaterLinesAppendedAsTheyAreWritten) {
    const fs::path path = folder.path() / "furrow.log";
    std::ofstream(path) << "from an earlier run\n";
    setLogEcho(false);
    logLine("before the file");
    openLogFile(path);
    logLine("first");
    logLine("second");
    // Read while the file is still open: each line must already be on disk.
    EXPECT_EQ(readText(path), "from an earlier run\nfirst\nsecond\n");

    closeLogFile();
    logLine("after closing");
    EXPECT_EQ(readText(path), "from an earlier run\nfirst\nsecond\n");
}

TEST_F(LogTest, UnopenableFileIsLoggedAndTheLogCarriesOn) {
    const fs::path path = folder.path() / "missing" / "furrow.log";
    setLogEcho(false);
    openLogFile(path);
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines().back().find(path.string()), std::string::npos) << logLines().back();
    logLine("still here");
    EXPECT_EQ(logLines().back(), "still here");
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace furrow
