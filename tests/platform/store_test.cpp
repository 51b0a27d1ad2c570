#include "platform/Store.h"
#include "support/DiskTrouble.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <regex>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace furrow {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::HonourFileModes;
using test::TempFolder;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A second connection straight to the file: it sees only what was committed.
class RawDatabase {
  public:
    explicit RawDatabase(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }

    // The value stored under key as text, or nothing when no such row is committed.
    std::optional<std::int64_t> stored(const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_,
                           "SELECT value FROM progress WHERE key = ?1 AND typeof(key) = 'text'", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::optional<std::int64_t> value;
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

    // The first column of the first row as text, empty when there is none.
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }

    std::int64_t rowCount() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM progress", -1, &statement, nullptr);
        std::int64_t count = -1;
        if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return count;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> corruptFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("progress.db.corrupt-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// ---- Behaviour shared by both stores --------------------------------------

enum class Kind { Memory, File };

class StoreContract : public testing::TestWithParam<Kind> {
  protected:
    void SetUp() override { store = open(); }

    std::unique_ptr<Store> open() const {
        return GetParam() == Kind::Memory ? openMemoryStore() : openFileStore(file);
    }

    // The file store is closed and read back from disk; the memory store has
    // nothing to read back from and stays as it is.
    void reopen() {
        if (GetParam() == Kind::Memory) return;
        store.reset();
        store = open();
    }

    TempFolder folder;
    fs::path file = folder.path() / "progress.db";
    std::unique_ptr<Store> store;
};

TEST_P(StoreContract, MissingKeyReadsZeroAndIsAbsent) {
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_FALSE(store->hasKey("Cash"));
    reopen();
    EXPECT_FALSE(store->hasKey("Cash"));
}

TEST_P(StoreContract, WriteIsVisibleAtOnceAndSurvivesReopen) {
    store->setInt("Cash", 500);
    store->setInt("Vehicle_No", 0);
    EXPECT_EQ(store->getInt("Cash"), 500);
    EXPECT_TRUE(store->hasKey("Cash"));
    // A key written with 0 exists even though it reads like a missing one.
    EXPECT_TRUE(store->hasKey("Vehicle_No"));
    store->setInt("Cash", 200);
    EXPECT_EQ(store->getInt("Cash"), 200);

    reopen();
    EXPECT_EQ(store->getInt("Cash"), 200);
    EXPECT_TRUE(store->hasKey("Vehicle_No"));
}

TEST_P(StoreContract, KeysAreCaseSensitive) {
    store->setInt("Levelno", 3);
    store->setInt("LevelNo", 7);
    reopen();
    EXPECT_EQ(store->getInt("Levelno"), 3);
    EXPECT_EQ(store->getInt("LevelNo"), 7);
    EXPECT_FALSE(store->hasKey("levelno"));
}

TEST_P(StoreContract, KeepsTheWholeRangeOfValues) {
    const std::vector<std::int32_t> values = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
    for (std::size_t i = 0; i < values.size(); ++i) {
        store->setInt("v" + std::to_string(i), values[i]);
    }
    reopen();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(store->getInt("v" + std::to_string(i)), values[i]) << values[i];
    }
}

const std::vector<std::string> kAwkwardKeys = {
    "",
    "it's",
    "say \"hi\"",
    "a;b;c",
    "x'); DROP TABLE progress;--",
    "' OR '1'='1",
    "?1",
    "%_*",
    "back\\slash",
    "tab\tnew\nline",
    std::string("nul\0inside", 10),
    "Grüße",
    "トラクター",
    "🚜",
};

TEST_P(StoreContract, KeepsAwkwardKeysAsText) {
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        store->setInt(kAwkwardKeys[i], static_cast<std::int32_t>(i) + 1);
    }
    reopen();
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        EXPECT_EQ(store->getInt(kAwkwardKeys[i]), static_cast<std::int32_t>(i) + 1)
            << kAwkwardKeys[i];
    }
    if (GetParam() == Kind::File) {
        RawDatabase raw(file);
        EXPECT_EQ(raw.rowCount(), static_cast<std::int64_t>(kAwkwardKeys.size()));
        for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
            EXPECT_EQ(raw.stored(kAwkwardKeys[i]), static_cast<std::int64_t>(i) + 1)
                << kAwkwardKeys[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, testing::Values(Kind::Memory, Kind::File),
                         [](const auto& info) {
                             return info.param == Kind::Memory ? "Memory" : "File";
                         });

// ---- File store -----------------------------------------------------------

class FileStoreTest : public testing::Test {
  protected:
    TempFolder folder;
    fs::path file = folder.path() / "progress.db";
};

TEST_F(FileStoreTest, WritesReachTheFileOnlyWhenCommitted) {
    struct Case {
        const char* name;
        void (*commit)(std::unique_ptr<Store>&);
    };
    const Case cases[] = {
        {"endFrame", [](std::unique_ptr<Store>& s) { s->endFrame(); }},
        {"flush", [](std::unique_ptr<Store>& s) { s->flush(); }},
        {"close", [](std::unique_ptr<Store>& s) { s.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        auto store = openFileStore(file);
        store->setInt("Cash", 42);
        RawDatabase raw(file);
        EXPECT_EQ(raw.stored("Cash"), std::nullopt);
        c.commit(store);
        EXPECT_EQ(raw.stored("Cash"), 42);
        store.reset();
        EXPECT_EQ(openFileStore(file)->getInt("Cash"), 42);
    }
}

TEST_F(FileStoreTest, CrashLosesOnlyTheUncommittedFrame) {
    const std::size_t linesBefore = test::logged().size();
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = openFileStore(file);
        store->setInt("Cash", 100);
        store->endFrame();
        store->setInt("Cash", 999);
        store->setInt("IsNext", 1);
        // Dies without unwinding: no destructor gets to commit.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    auto store = openFileStore(file);
    EXPECT_EQ(store->getInt("Cash"), 100);
    EXPECT_FALSE(store->hasKey("IsNext"));
    EXPECT_TRUE(corruptFiles(folder.path()).empty());
    EXPECT_EQ(test::logged().size(), linesBefore);
}

TEST_F(FileStoreTest, CreatesFileAndFoldersPrivatelyWhateverTheUmask) {
    for (mode_t mask : {0000, 0022, 0277}) {
        SCOPED_TRACE(mask);
        const fs::path outer = folder.path() / ("umask" + std::to_string(mask));
        const fs::path path = outer / "inner" / "progress.db";
        const mode_t saved = ::umask(mask);
        {
            auto store = openFileStore(path);
            store->setInt("Cash", 1);
            store->flush();
        }
        ::umask(saved);
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(modeOf(outer), 0700u);
        EXPECT_EQ(modeOf(outer / "inner"), 0700u);
        EXPECT_EQ(openFileStore(path)->getInt("Cash"), 1);
    }
}

TEST_F(FileStoreTest, ClampsValuesEditedBeyond32Bits) {
    {
        auto store = openFileStore(file);
        store->setInt("high", 1);
        store->setInt("low", 1);
    }
    {
        RawDatabase raw(file);
        raw.exec("UPDATE progress SET value = 1099511627776 WHERE key = 'high'");
        raw.exec("UPDATE progress SET value = -1099511627776 WHERE key = 'low'");
    }
    auto store = openFileStore(file);
    EXPECT_EQ(store->getInt("high"), kMax);
    EXPECT_EQ(store->getInt("low"), kMin);
}

TEST_F(FileStoreTest, LockedFileDelaysTheSaveWithOneLogLine) {
    auto store = openFileStore(file);
    RawDatabase other(file);
    other.exec("BEGIN EXCLUSIVE");
    const std::size_t linesBefore = test::logged().size();
    store->setInt("Cash", 7);
    store->endFrame();
    store->endFrame();
    ASSERT_EQ(test::logged().size(), linesBefore + 1);
    EXPECT_NE(test::logged().back().find(file.string()), std::string::npos)
        << test::logged().back();
    EXPECT_EQ(store->getInt("Cash"), 7);
    EXPECT_TRUE(store->hasUnsavedWrites());
    EXPECT_FALSE(store->saveError().empty());

    other.exec("COMMIT");
    store->endFrame();
    EXPECT_EQ(other.stored("Cash"), 7);
    EXPECT_FALSE(store->hasUnsavedWrites());
    EXPECT_EQ(store->saveError(), "");
}

TEST_F(FileStoreTest, UnusableFolderIsAClearError) {
    writeBytes(folder.path() / "taken", "a file where a folder should be");
    const fs::path path = folder.path() / "taken" / "progress.db";
    try {
        openFileStore(path);
        FAIL() << "opened a store below a file";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find((folder.path() / "taken").string()),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(FileStoreTest, ReadOnlyFolderWithUnreadableFileIsAClearError) {
    writeBytes(file, "garbage");
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    HonourFileModes honour;
    try {
        openFileStore(file);
        FAIL() << "opened a store in a read-only folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(readBytes(file), "garbage");
}

// ---- Stores that cannot save ----------------------------------------------

// A store at path holding Cash 300, as the first version of the game left it.
void makeVersionOneStore(const fs::path& path) {
    RawDatabase raw(path);
    raw.exec("CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
             "WITHOUT ROWID");
    raw.exec("PRAGMA application_id = 1181904759");
    raw.exec("PRAGMA user_version = 1");
    raw.exec("INSERT INTO progress VALUES('Cash', 300)");
}

void makeCurrentStore(const fs::path& path) {
    openFileStore(path)->setInt("Cash", 300);
}

void lockFile(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_read);
}

void lockFolder(const fs::path& path) {
    fs::permissions(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
}

TEST_F(FileStoreTest, StoreThatCannotBeWrittenSaysSoAtOpenAndKeepsItsValues) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        void (*lockDown)(const fs::path&);
    };
    const Case cases[] = {
        {"read-only file", makeCurrentStore, lockFile},
        {"read-only folder", makeCurrentStore, lockFolder},
        {"read-only file of version 1", makeVersionOneStore, lockFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / c.name / "progress.db";
        fs::create_directories(path.parent_path());
        c.make(path);
        c.lockDown(path);
        const std::string bytes = readBytes(path);
        HonourFileModes honour;
        const std::size_t linesBefore = test::logged().size();

        auto store = openFileStore(path);
        EXPECT_EQ(store->getInt("Cash"), 300);
        EXPECT_FALSE(store->saveError().empty());
        ASSERT_EQ(test::logged().size(), linesBefore + 1);
        EXPECT_NE(test::logged().back().find(path.string() + " cannot be written"),
                  std::string::npos)
            << test::logged().back();

        store->setInt("Cash", 400);
        store->flush();
        EXPECT_EQ(store->getInt("Cash"), 400);
        EXPECT_TRUE(store->hasUnsavedWrites());
        store.reset();
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_TRUE(corruptFiles(path.parent_path()).empty());
    }
}

TEST_F(FileStoreTest, FullDiskKeepsTheWritesUntilSpaceComesBack) {
    auto store = openFileStore(file);
    store->setInt("Cash", 100);
    store->endFrame();
    const std::size_t linesBefore = test::logged().size();
    {
        FileSizeLimit full(fs::file_size(file));
        for (int i = 1; i <= 500; ++i)
            store->setInt("LevelUnlocked" + std::to_string(i), 1);
        store->setInt("Cash", 200);
        store->endFrame();
        store->endFrame();
        EXPECT_TRUE(store->hasUnsavedWrites());
        EXPECT_FALSE(store->saveError().empty());
        ASSERT_EQ(test::logged().size(), linesBefore + 1);
        EXPECT_NE(test::logged().back().find("could not be saved"), std::string::npos)
            << test::logged().back();
        EXPECT_EQ(RawDatabase(file).stored("Cash"), 100);
    }
    store->endFrame();
    EXPECT_FALSE(store->hasUnsavedWrites());
    EXPECT_EQ(store->saveError(), "");
    ASSERT_EQ(test::logged().size(), linesBefore + 2);
    EXPECT_NE(test::logged().back().find("saved again"), std::string::npos)
        << test::logged().back();

    store.reset();
    store = openFileStore(file);
    EXPECT_EQ(store->getInt("Cash"), 200);
    EXPECT_EQ(store->getInt("LevelUnlocked500"), 1);
    EXPECT_EQ(RawDatabase(file).text("PRAGMA integrity_check"), "ok");
}

// Each copy would write back its own cached balance: two wins at once would
// pay only once. The second copy is turned away instead.
TEST_F(FileStoreTest, SecondCopyOnTheSameStoreIsRefused) {
    auto first = openFileStore(file);
    first->setInt("Cash", 100);
    first->flush();
    try {
        openFileStore(file);
        FAIL() << "opened a store that another copy holds";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("in use by another copy of the game"), std::string::npos) << message;
    }
    first->setInt("Cash", 200);
    first.reset();
    EXPECT_EQ(openFileStore(file)->getInt("Cash"), 200);
}

TEST_F(FileStoreTest, StoreFromANewerGameIsLeftAsItIs) {
    makeCurrentStore(file);
    {
        RawDatabase raw(file);
        raw.exec("PRAGMA user_version = " + std::to_string(kStoreVersion + 1));
        raw.exec("UPDATE last_writer SET game_version = '9.1.0'");
    }
    const std::string bytes = readBytes(file);
    try {
        openFileStore(file);
        FAIL() << "opened a store from a newer game";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        const std::vector<std::string> parts = {
            file.string(), "newer version", "store version " + std::to_string(kStoreVersion + 1),
            "9.1.0", "up to " + std::to_string(kStoreVersion)};
        for (const std::string& part : parts)
            EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_TRUE(corruptFiles(folder.path()).empty());
}

TEST_F(FileStoreTest, VersionOneStoreIsUpgradedAndNotesItsWriter) {
    makeVersionOneStore(file);
    {
        auto store = openFileStore(file);
        EXPECT_EQ(store->getInt("Cash"), 300);
        EXPECT_EQ(store->saveError(), "");
        store->setInt("Cash", 350);
    }
    RawDatabase raw(file);
    EXPECT_EQ(raw.text("PRAGMA user_version"), std::to_string(kStoreVersion));
    EXPECT_EQ(raw.text("SELECT count(*) FROM last_writer"), "1");
    EXPECT_NE(raw.text("SELECT game_version FROM last_writer"), "");
    EXPECT_EQ(raw.stored("Cash"), 350);
    EXPECT_TRUE(corruptFiles(folder.path()).empty());
}

TEST_F(FileStoreTest, ValueThatIsNotAWholeNumberIsReportedOnceAndReadsZero) {
    {
        auto store = openFileStore(file);
        for (const char* key : {"Cash", "Levelno", "IsNext", "Truck_No"})
            store->setInt(key, 2);
    }
    {
        RawDatabase raw(file);
        raw.exec("UPDATE progress SET value = 'abc' WHERE key = 'Cash'");
        raw.exec("UPDATE progress SET value = 2.5 WHERE key = 'Levelno'");
        raw.exec("UPDATE progress SET value = x'00ff' WHERE key = 'IsNext'");
    }
    const std::size_t linesBefore = test::logged().size();
    auto store = openFileStore(file);
    ASSERT_EQ(test::logged().size(), linesBefore + 3);
    const std::vector<std::string> lines(test::logged().end() - 3, test::logged().end());
    for (const char* key : {"\"Cash\"", "\"Levelno\"", "\"IsNext\""}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find(key) != std::string::npos &&
                                           line.find("not a whole number") != std::string::npos;
                                }),
                  1)
            << key;
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("'abc'") != std::string::npos;
    }));
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_TRUE(store->hasKey("Cash"));
    EXPECT_EQ(store->getInt("Truck_No"), 2);

    // Written once, the value is whole again and nothing more is said.
    store->setInt("Cash", 50);
    store->setInt("Levelno", 4);
    store->setInt("IsNext", 0);
    store.reset();
    store = openFileStore(file);
    EXPECT_EQ(test::logged().size(), linesBefore + 3);
    EXPECT_EQ(store->getInt("Cash"), 50);
}

// ---- Unreadable files -----------------------------------------------------

struct Spoiler {
    const char* name;
    void (*spoil)(const fs::path& file);
    const char* says; // what the log line calls the file
};

const Spoiler kSpoilers[] = {
    {"GarbageBytes",
     [](const fs::path& file) { writeBytes(file, std::string(5000, '\x5a') + "not a database"); },
     "is not a progress store"},
    {"TruncatedStore",
     [](const fs::path& file) {
         {
             auto store = openFileStore(file);
             for (int i = 0; i < 2000; ++i)
                 store->setInt("LevelUnlocked" + std::to_string(i), i);
         }
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     "is damaged"},
    {"ForeignDatabase",
     [](const fs::path& file) {
         RawDatabase raw(file);
         raw.exec("CREATE TABLE scores(name TEXT, points REAL)");
         raw.exec("INSERT INTO scores VALUES('a', 1.5)");
     },
     "is not a progress store"},
    {"LookalikeWithoutOurMarker",
     [](const fs::path& file) {
         RawDatabase raw(file);
         raw.exec("CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
         raw.exec("INSERT INTO progress VALUES('Cash', 5)");
     },
     "is not a progress store"},
    {"OurMarkerWithoutTheTable",
     [](const fs::path& file) {
         { openFileStore(file); }
         RawDatabase raw(file);
         raw.exec("DROP TABLE progress");
     },
     "is damaged"},
};

class UnreadableFile : public testing::TestWithParam<Spoiler> {
  protected:
    TempFolder folder;
    fs::path file = folder.path() / "progress.db";
};

TEST_P(UnreadableFile, IsMovedAsideAndAFreshStoreTakesOver) {
    GetParam().spoil(file);
    const std::string spoiled = readBytes(file);
    const std::size_t linesBefore = test::logged().size();

    auto store = openFileStore(file);

    const auto moved = corruptFiles(folder.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(std::regex_match(moved[0].filename().string(),
                                 std::regex(R"(progress\.db\.corrupt-\d{8}-\d{6})")))
        << moved[0];
    EXPECT_EQ(readBytes(moved[0]), spoiled);

    ASSERT_EQ(test::logged().size(), linesBefore + 1);
    const std::string& line = test::logged().back();
    EXPECT_NE(line.find(file.string() + " " + GetParam().says), std::string::npos) << line;
    EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;

    EXPECT_FALSE(store->hasKey("Cash"));
    EXPECT_FALSE(store->hasKey("LevelUnlocked1"));
    store->setInt("Cash", 12);
    store.reset();
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(openFileStore(file)->getInt("Cash"), 12);
    EXPECT_EQ(corruptFiles(folder.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Spoilers, UnreadableFile, testing::ValuesIn(kSpoilers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnreadableFileTwice, KeepsTheEarlierMovedFile) {
    TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    writeBytes(file, std::string(600, 'A'));
    openFileStore(file);
    writeBytes(file, std::string(600, 'B'));
    openFileStore(file);

    std::vector<std::string> contents;
    for (const fs::path& moved : corruptFiles(folder.path()))
        contents.push_back(readBytes(moved));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{std::string(600, 'A'), std::string(600, 'B')}));
}

// ---- Default location -----------------------------------------------------

using test::ScopedEnv;

TEST(DefaultStorePath, UsesAnAbsoluteDataHomeElseHome) {
    struct Case {
        const char* dataHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/share", "/data/share/furrow/progress.db"},
        {nullptr, "/home/ann/.local/share/furrow/progress.db"},
        {"", "/home/ann/.local/share/furrow/progress.db"},
        {"relative/share", "/home/ann/.local/share/furrow/progress.db"},
    };
    ScopedEnv home("HOME", "/home/ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(defaultStorePath(), fs::path(c.expected));
    }
}

} // namespace
} // namespace furrow
