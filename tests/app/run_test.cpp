// The game binary itself, started as a player or a shell would start it.

#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this. Passing it on gives the game the same
// environment as the test.
extern char** environ;

namespace furrow {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run of the game, its terminal output kept in a file.
class GameRun {
  public:
    // Starts the game at once, with the binary and its content folder placed before the caller's
    // arguments. A failed start leaves pid_ at -1, which started() reports.
    GameRun(const std::vector<std::string>& args, const fs::path& terminal) : terminal_(terminal) {
        std::vector<std::string> all = {FURROW_BINARY, "--content", FURROW_SOURCE_CONTENT};
        all.insert(all.end(), args.begin(), args.end());
        // posix_spawn takes writable pointers ended by a null. They point into the strings of all,
        // so that vector must not change from here on.
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Standard output is thrown away; what terminal() returns is standard error.
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, terminal.c_str(), O_WRONLY | O_CREAT, 0600);
        const int error = posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (error != 0) pid_ = -1;
    }
    // Kills and reaps a run that finish() has not reaped, including one it gave up on, so no game
    // outlives its test.
    ~GameRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }
    // Needs a started run that has not been reaped: with pid_ at -1, kill would address every
    // process the user may signal.
    void signal(int number) const { ::kill(pid_, number); }

    // The exit code, or 128 + the signal that ended the run; -1 for a run
    // still going after a minute, which is then killed.
    int finish() {
        int status = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // WNOHANG makes waitpid return 0 at once while the game runs, which lets the loop look at
        // the deadline every 10 ms.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > giveUp) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Once reaped, the process number may be given to another process, so it is cleared before
        // the destructor could kill it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string terminal() const { return readText(terminal_); }

  private:
    pid_t pid_ = -1;
    fs::path terminal_;
};

// A value the running game has committed to its store, read beside it.
std::optional<int> committed(const fs::path& store, const char* key) {
    // The result stays empty while the file, the table or the row is missing, so a caller can
    // start polling before the game has made its store.
    sqlite3* db = nullptr;
    std::optional<int> value;
    // Opening read-only also means that a missing file is not created here, ahead of the game.
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Waits up to a second for a lock the game holds, where the read would otherwise fail at
        // once.
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?", -1, &select,
                               nullptr) == SQLITE_OK &&
            sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_step(select) == SQLITE_ROW)
            value = sqlite3_column_int(select, 0);
        // Finalising a null statement does nothing, and SQLite wants the handle closed even after
        // a failed open, so neither call needs a check.
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

class RunTest : public testing::Test {
  protected:
    // The temporary stream closes at the end of its statement, so the text is on file before the
    // path is returned.
    fs::path file(const char* name, const std::string& text) {
        const fs::path path = folder.path() / name;
        std::ofstream(path) << text;
        return path;
    }
    fs::path terminal() const { return folder.path() / "terminal.txt"; }

    test::TempFolder folder;
    fs::path store = folder.path() / "progress.db";
};

TEST_F(RunTest, StopSignalsEndTheRunWellWithOrWithoutAWindow) {
    // A script that would wait a day: only the signal ends it.
    const fs::path script = file("long.script", "store set Cash 7\nframes 1\nwait 86400\n");
    for (bool windowed : {false, true})
        for (int number : {SIGTERM, SIGINT, SIGHUP}) {
            // A 7 left by the round before would end the wait below at once, before the new game
            // is ready for a signal.
            fs::remove(store);
            std::vector<std::string> args = {"--store", store.string(), "--script",
                                             script.string()};
            if (windowed)
                args.insert(args.end(), {"--size", "320x240"});
            else
                args.push_back("--headless");
            GameRun run(args, terminal());
            ASSERT_TRUE(run.started());
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            // The committed 7 shows that the script is under way. An empty result also differs
            // from 7, so the loop goes on until the value appears or 30 seconds have passed.
            while (committed(store, "Cash") != 7 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            run.signal(number);
            EXPECT_EQ(run.finish(), 0) << strsignal(number) << (windowed ? " windowed" : "") << "\n"
                                       << run.terminal();
            EXPECT_EQ(committed(store, "Cash"), 7);
        }
}

TEST_F(RunTest, AFolderIsNoScript) {
    GameRun run({"--headless", "--store", ":memory:", "--script", folder.path().string()},
                terminal());
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.finish(), 2);
    EXPECT_NE(run.terminal().find("error: Cannot read the script " + folder.path().string() +
                                  ": not a file"),
              std::string::npos)
        << run.terminal();
}

TEST_F(RunTest, DeveloperChatterStaysInTheLogFileUnlessTheRunIsVerbose) {
    for (bool verbose : {false, true}) {
        fs::remove(store);
        // Without this, the log check of the verbose round could be met by text from the quiet
        // one.
        fs::remove(folder.path() / "furrow.log");
        std::vector<std::string> args = {"--headless", "--store", store.string(), "--level", "1",
                                         "--frames",   "3"};
        if (verbose) args.push_back("--verbose");
        GameRun run(args, terminal());
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.finish(), 0) << run.terminal();
        // The terminal must show the line exactly when the run is verbose, while the log file must
        // hold it in both rounds.
        EXPECT_EQ(run.terminal().find("Check1") != std::string::npos, verbose) << run.terminal();
        EXPECT_NE(readText(folder.path() / "furrow.log").find("debug: Check1\n"),
                  std::string::npos);
    }
}

} // namespace
} // namespace furrow
