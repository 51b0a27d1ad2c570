/*
 * Plays whole headless games through runGame and looks at what they leave behind: the store, the
 * settings file, the current language, the log and the exit code. The fixture gives each test a
 * temporary folder, and play writes a script there and runs it on the fixture's store file. Tests
 * also open that store directly, before a run to prepare it or afterwards to inspect it.
 */
#include "app/Game.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Store.h"
#include "support/DiskTrouble.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace furrow {
namespace {

namespace fs = std::filesystem;

// Whole headless runs on a store file, each playing a short script that
// writes to the store and checks the banner.
class GameStoreTest : public testing::Test {
  protected:
    // The body of a destructor runs before the members are destroyed, so the log file is closed
    // while the folder still exists.
    ~GameStoreTest() override { closeLogFile(); }

    int play(const std::string& script) {
        const fs::path scriptFile = folder.path() / "run.script";
        std::ofstream(scriptFile) << script;
        Options options;
        options.headless = true;
        options.contentDir = FURROW_SOURCE_CONTENT;
        options.storePath = store.string();
        options.scriptPath = scriptFile.string();
        return runGame(options);
    }

    test::TempFolder folder;
    // Has to stay below folder, since members are initialised in order and this one uses it. The
    // save folder is not made here; opening the store has to cope with its absence.
    fs::path store = folder.path() / "save" / "progress.db";
};

const char* const kSavedRun = "store set Cash 5\n"
                              "frames 2\n"
                              "expect inactive StoreNotice/Banner\n";

// The volume lived in the progress store before there was a settings file:
// the first run with one moves it there, and a run after that keeps the
// settings file's own.
TEST_F(GameStoreTest, TheVolumeMovesFromTheStoreToTheSettingsFileOnce) {
    // The returned store is a temporary that closes at the end of the statement. Kept open, it
    // would make the run stop with code 2, as the test of a store held by another copy shows.
    openFileStore(store)->setInt("Setting.Volume", 30);
    const fs::path file = folder.path() / "config" / "settings.json";
    Options options;
    options.headless = true;
    options.contentDir = FURROW_SOURCE_CONTENT;
    options.storePath = store.string();
    options.frames = 2;
    {
        // The block ends the life of this settings object before the file is read back.
        SettingsFile settings(file);
        EXPECT_EQ(runGame(options, settings), 0);
    }
    // A new SettingsFile reads the file again, so this checks what reached the disk and not values
    // left in memory.
    EXPECT_EQ(SettingsFile(file).values.masterVolume, 30);

    // The two places now disagree, 80 in the store and 30 in the file. Still finding 30 after the
    // second run shows that the store's value is not moved again.
    openFileStore(store)->setInt("Setting.Volume", 80);
    SettingsFile settings(file);
    EXPECT_EQ(runGame(options, settings), 0);
    EXPECT_EQ(SettingsFile(file).values.masterVolume, 30);
}

// Keys rebound in the file reach the controls screen; a name that is no
// key is left out of its binding and the others keep working.
TEST_F(GameStoreTest, ReboundKeysFromTheFileShowOnTheControlsScreen) {
    const fs::path file = folder.path() / "config" / "settings.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << R"({"bindings": {"throttle": ["i", "no such key"], "pause": ["p"]}})";
    const fs::path scriptFile = folder.path() / "controls.script";
    std::ofstream(scriptFile)
        << "until scene Menu 2\n"
           "press Canvas/MainMenu/Settings\n"
           "press Canvas/Setting/Card/Controls\n"
           "expect text Canvas/Setting/Controls/Card/Rows/throttle/Key I\n"
           "expect text Canvas/Setting/Controls/Card/Rows/pause/Key P\n"
           "expect text Canvas/Setting/Controls/Card/Rows/brake/Key Down / S\n";
    Options options;
    options.headless = true;
    options.contentDir = FURROW_SOURCE_CONTENT;
    options.storePath = store.string();
    options.scriptPath = scriptFile.string();
    EXPECT_EQ(runGame(options, SettingsFile(file)), 0);
}

// The command line goes over the settings file, which goes over the system;
// a broken catalogue is reported and the run plays on in English.
TEST_F(GameStoreTest, TheLanguageComesFromTheCommandLineOrTheSettings) {
    // Builds a content folder of links to the real entries, except for lang, which is a real
    // folder here. The broken catalogue can then be added without touching the source content.
    const fs::path content = folder.path() / "content";
    fs::create_directories(content / "lang");
    for (const auto& entry : fs::directory_iterator(FURROW_SOURCE_CONTENT))
        if (entry.path().filename() != "lang")
            fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    fs::copy_file(FURROW_SOURCE_CONTENT "/lang/de.json", content / "lang" / "de.json");
    // The text ends right after the colon, so it cannot parse as JSON.
    std::ofstream(content / "lang" / "fr.json") << "{\"Play\": ";

    Options options;
    options.headless = true;
    options.contentDir = content.string();
    options.storePath = ":memory:";
    options.frames = 1;
    SettingsFile settings;
    settings.values.language = "de";
    EXPECT_EQ(runGame(options, settings), 0);
    EXPECT_EQ(currentLanguage(), "de");
    // The settings still ask for de, so ending in English shows that the command line wins.
    options.language = "en";
    EXPECT_EQ(runGame(options, settings), 0);
    EXPECT_EQ(currentLanguage(), "en");

    // The run before already left the language at en, so the report looked for below is what shows
    // that fr was tried.
    options.language = "fr";
    EXPECT_EQ(runGame(options, settings), 0) << "the game runs on";
    EXPECT_EQ(currentLanguage(), "en");
    const std::string report = "The language file " + (content / "lang" / "fr.json").string() +
                               " cannot be used: it is not JSON; the game is in English";
    const auto& lines = test::logged();
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(report) != std::string::npos; }),
        lines.end());
}

TEST_F(GameStoreTest, RunThatSavesEndsWell) {
    EXPECT_EQ(play(kSavedRun), 0);
    EXPECT_EQ(openFileStore(store)->getInt("Cash"), 5);
}

TEST_F(GameStoreTest, RunThatCannotSaveShowsTheBannerAndEndsWithItsOwnCode) {
    // The store is created while the folder is still writable, then its file is left with read
    // permission alone, so the game finds an existing store that it cannot write.
    openFileStore(store);
    fs::permissions(store, fs::perms::owner_read);
    test::HonourFileModes honour;
    EXPECT_EQ(play("store set Cash 5\n"
                   "frames 2\n"
                   "expect active StoreNotice/Banner\n"
                   "expect text StoreNotice/Banner/Where Store file: " +
                   store.string() + "\n"),
              4);
    EXPECT_FALSE(openFileStore(store)->hasKey("Cash"));
}

TEST_F(GameStoreTest, StoreThatMustNotBeTouchedStopsTheGame) {
    struct Case {
        const char* name;
        // The holder belongs to the loop below, so a case can keep the store open while the game
        // runs. The second case leaves it null.
        void (*prepare)(const fs::path& store, std::unique_ptr<Store>& holder);
    };
    const Case cases[] = {
        {"held by another copy",
         [](const fs::path& store, std::unique_ptr<Store>& holder) {
             holder = openFileStore(store);
         }},
        {"from a newer game",
         [](const fs::path& store, std::unique_ptr<Store>&) {
             openFileStore(store);
             // The version is raised through SQLite itself, after the store has been made and
             // closed again, to one more than this game knows.
             sqlite3* db = nullptr;
             sqlite3_open(store.c_str(), &db);
             sqlite3_exec(db,
                          ("PRAGMA user_version = " + std::to_string(kStoreVersion + 1)).c_str(),
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no store at all, so the raised version or any other content cannot
        // carry over.
        fs::remove_all(store.parent_path());
        std::unique_ptr<Store> holder;
        c.prepare(store, holder);
        EXPECT_EQ(play(kSavedRun), 2);
        holder.reset();
    }
}

} // namespace
} // namespace furrow
