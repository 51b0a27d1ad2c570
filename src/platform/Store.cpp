#include "platform/Store.h"

#include "platform/Log.h"
#include "platform/UserDirs.h"
#include "platform/host/Host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace furrow {

namespace {

namespace fs = std::filesystem;

// ---- Memory store ---------------------------------------------------------

class MemoryStore final : public Store {
  public:
    std::int32_t getInt(const std::string& key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInt(const std::string& key, std::int32_t value) override { values_[key] = value; }
    bool hasKey(const std::string& key) const override { return values_.contains(key); }
    void flush() override {}
    void endFrame() override {}
    std::string saveError() const override { return {}; }
    bool hasUnsavedWrites() const override { return false; }
    fs::path location() const override { return {}; }

  private:
    std::unordered_map<std::string, std::int32_t> values_;
};

// ---- SQLite helpers -------------------------------------------------------

// Written into the file header so that we recognise our own file ("Frow").
constexpr std::int32_t kApplicationId = 0x46726f77;

// The layout of version 1. A fresh store is made as version 1 and brought up
// through every upgrade like an old one, so each upgrade runs all the time.
constexpr const char* kFirstLayout =
    "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
// kUpgrades[i] takes a store from version i + 1 to version i + 2. Never change
// one that has shipped; add the next.
constexpr const char* kUpgrades[] = {
    // 2: which game last wrote the store and when, for bug reports and for the
    // message an older game gives when it meets the store; how many times a
    // game has opened it.
    "CREATE TABLE last_writer(id INTEGER PRIMARY KEY CHECK (id = 1), "
    "game_version TEXT NOT NULL, written_at INTEGER NOT NULL, opens INTEGER NOT NULL)",
};
static_assert(std::size(kUpgrades) + 1 == kStoreVersion);

// A tool reading the file may hold SQLite's lock for a moment.
constexpr int kBusyTimeoutMs = 250;

// A failed SQLite call. The result code tells a damaged file apart from a
// failing disk or system, which must not cost the player their file.
class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    bool damagedFile() const { return notADatabase() || (code_ & 0xff) == SQLITE_CORRUPT; }
    bool notADatabase() const { return (code_ & 0xff) == SQLITE_NOTADB; }

  private:
    int code_ = SQLITE_OK;
};

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

[[noreturn]] void fail(sqlite3* db, int code, const char* what) {
    throw SqliteError(code, std::string(what) + ": " + sqlite3_errmsg(db));
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) fail(db, rc, sql);
    return statement;
}

// Runs a statement that returns no rows and leaves it ready to run again.
void run(sqlite3* db, sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_reset(statement);
        throw SqliteError(rc, std::string(sqlite3_sql(statement)) + ": " + message);
    }
    sqlite3_reset(statement);
}

void run(sqlite3* db, const char* sql) {
    run(db, prepare(db, sql).get());
}

std::int64_t queryInt(sqlite3* db, const char* sql) {
    Statement statement = prepare(db, sql);
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) fail(db, rc, sql);
    return sqlite3_column_int64(statement.get(), 0);
}

// A file that must be moved aside, with what is wrong with it ("is damaged
// (...)", "is not a progress store (...)").
class Unusable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The b-tree check is cheap for a file this small and catches truncation that
// a plain read of the table could miss.
void checkIntact(sqlite3* db) {
    Statement statement = prepare(db, "PRAGMA quick_check");
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) fail(db, rc, "PRAGMA quick_check");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (!verdict || std::strcmp(verdict, "ok") != 0)
        throw Unusable(std::string("is damaged (") + (verdict ? verdict : "no verdict") + ")");
}

// How a value that is not a whole number looks in a log line.
std::string describeValue(sqlite3_stmt* select, int column) {
    switch (sqlite3_column_type(select, column)) {
    case SQLITE_TEXT:
        return "the text '" +
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                           static_cast<std::size_t>(sqlite3_column_bytes(select, column))) +
               "'";
    case SQLITE_FLOAT:
        return std::to_string(sqlite3_column_double(select, column));
    default:
        return "binary data";
    }
}

// ---- Files and folders ----------------------------------------------------

bool pathExists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Creates the missing folders of path with mode 0700, outermost first.
void makeFolders(const fs::path& folder) {
    std::error_code ignored;
    if (folder.empty() || fs::is_directory(folder, ignored)) return;
    makeFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits away.
        ::chmod(folder.c_str(), 0700);
        return;
    }
    int error = errno;
    if (error == EEXIST && fs::is_directory(folder, ignored)) return;
    throw std::runtime_error("cannot create the folder " + folder.string() +
                             " for the progress store: " + std::strerror(error));
}

// Creates an empty file with mode 0600 when none is there, so that SQLite never
// creates the file itself with its own, wider mode.
void createFileIfMissing(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
        return;
    }
    int error = errno;
    if (error == EEXIST) return;
    throw std::runtime_error("cannot create the progress store " + path.string() + ": " +
                             std::strerror(error));
}

// Renames an unreadable file to NAME.corrupt-<local time>, never over an
// earlier one, and returns the new name.
fs::path moveAside(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".corrupt-" + stamp;
    fs::path target = base;
    for (int n = 2; pathExists(target); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code error;
    fs::rename(path, target, error);
    if (error) {
        throw std::runtime_error("cannot move the unreadable progress store " + path.string() +
                                 " aside: " + error.message());
    }
    // The journal of an interrupted commit belongs to the file it came from.
    for (const char* suffix : {"-journal", "-wal"}) {
        fs::path companion = path.string() + suffix;
        if (pathExists(companion)) fs::rename(companion, target.string() + suffix, error);
    }
    fs::remove(path.string() + "-shm", error);
    return target;
}

// Held while the store is open: two copies of the game on one store would each
// write back their own cached values, and one copy's coins would be lost.
// flock() on a file of its own, so that it never meets SQLite's own locks.
class FileLock {
  public:
    explicit FileLock(const fs::path& store);
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

FileLock::FileLock(const fs::path& store) {
    const std::string name = store.string() + ".lock";
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that was made read-only still locks.
    if (fd_ < 0) fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        // Where the lock file cannot be made, SQLite cannot make its journal
        // either: no copy can save there, so there is nothing to guard.
        logLine(LogLevel::warning, "progress store " + store.string() +
                                       ": cannot make the lock file " + name + " (" +
                                       std::strerror(errno) + ")");
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        throw std::runtime_error("the progress store " + store.string() +
                                 " is in use by another copy of the game");
    }
    logLine(LogLevel::warning, "progress store " + store.string() + ": cannot lock " + name + " (" +
                                   std::strerror(error) + ")");
}

// ---- File store -----------------------------------------------------------

// Reads come from the cache. Writes go to the cache at once and wait in
// pending_ until the end of the frame, when they are written in one
// transaction. SQLite's rollback journal (synchronous FULL) keeps the file
// whole through a crash or power cut; it also leaves only the file and its
// lock file at rest and, unlike WAL, needs no shared memory, so a home folder
// on a network disk works. Commits are rare (only frames that change a
// value), so their extra syncs do not matter.
class FileStore final : public Store {
  public:
    explicit FileStore(fs::path path);
    ~FileStore() override { commit(); }
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    std::int32_t getInt(const std::string& key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInt(const std::string& key, std::int32_t value) override;
    bool hasKey(const std::string& key) const override { return values_.contains(key); }
    void flush() override { commit(); }
    void endFrame() override { commit(); }
    std::string saveError() const override { return saveError_; }
    bool hasUnsavedWrites() const override { return !pending_.empty(); }
    fs::path location() const override { return path_; }

  private:
    bool tryOpen(std::string& reason);
    std::int64_t load();
    void claim(std::int64_t version);
    void close();
    void commit();
    void rollback();
    std::string newerStoreMessage(std::int64_t version);

    fs::path path_;
    // Taken before the file is touched and let go after it is closed.
    FileLock lock_;
    // Declared before the statements so that they are finalised first.
    Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    std::unordered_map<std::string, std::int32_t> values_;
    std::unordered_set<std::string> pending_;
    // Keys whose stored value is not a whole number: they read 0, and a write
    // of 0 must still replace what the file holds.
    std::unordered_set<std::string> malformed_;
    std::string saveError_; // why the latest write failed, empty once one works
    // Set after a failed commit so that a full disk logs once, not every frame.
    bool saveFailing_ = false;
};

FileStore::FileStore(fs::path path) : path_(std::move(path)), lock_(path_) {
    std::string reason;
    if (tryOpen(reason)) return;
    fs::path moved = moveAside(path_);
    logLine(LogLevel::warning, "progress store " + path_.string() + " " + reason +
                                   "; moved it to " + moved.string() +
                                   " and started a fresh store");
    if (!tryOpen(reason)) {
        throw std::runtime_error("cannot start a fresh progress store at " + path_.string() + ": " +
                                 reason);
    }
}

// True when the file holds a store we can use. False, with the reason, when
// it is damaged or not a store and must be moved aside; any other failure,
// a store from a newer game among them, throws.
bool FileStore::tryOpen(std::string& reason) {
    createFileIfMissing(path_);
    try {
        claim(load());
        upsert_ = prepare(db_.get(), "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        return true;
    } catch (const Unusable& error) {
        reason = error.what();
    } catch (const SqliteError& error) {
        if (!error.damagedFile()) {
            close();
            throw std::runtime_error("cannot open the progress store " + path_.string() + ": " +
                                     error.what());
        }
        reason = (error.notADatabase() ? "is not a progress store (" : "is damaged (") +
                 std::string(error.what()) + ")";
    }
    close();
    return false;
}

// Opens the file and reads it into the cache. Returns the store's version,
// 0 for an empty file still to be set up.
std::int64_t FileStore::load() {
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_CREATE: the file exists by now, with our mode. A file we
    // may not write opens read-only without a word; claim() finds that out.
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) fail(raw, rc, "open");
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    run(db, "PRAGMA synchronous = FULL");
    begin_ = prepare(db, "BEGIN IMMEDIATE");
    commit_ = prepare(db, "COMMIT");
    rollback_ = prepare(db, "ROLLBACK");

    run(db, "BEGIN");
    const std::int64_t applicationId = queryInt(db, "PRAGMA application_id");
    const std::int64_t version = queryInt(db, "PRAGMA user_version");
    if (applicationId == 0 && version == 0 &&
        queryInt(db, "SELECT count(*) FROM sqlite_master") == 0) {
        run(db, "COMMIT");
        return 0;
    }
    if (applicationId != kApplicationId)
        throw Unusable("is not a progress store (its header lacks our marker)");
    if (version > kStoreVersion) throw std::runtime_error(newerStoreMessage(version));
    if (version < 1) throw Unusable("is not a progress store (layout version 0)");
    checkIntact(db);

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &select, nullptr);
    Statement selectOwner(select);
    if (rc != SQLITE_OK) throw Unusable(std::string("is damaged (") + sqlite3_errmsg(db) + ")");
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(text ? text : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
            logLine(LogLevel::warning, "progress store " + path_.string() + ": the value under \"" +
                                           key + "\" is " + describeValue(select, 1) +
                                           ", not a whole number; it reads as 0");
            values_[key] = 0;
            malformed_.insert(std::move(key));
            continue;
        }
        // A value edited beyond 32 bits is clamped rather than wrapped, so a
        // huge balance stays huge instead of turning negative.
        std::int64_t value = std::clamp<std::int64_t>(sqlite3_column_int64(select, 1),
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
        values_[std::move(key)] = static_cast<std::int32_t>(value);
    }
    if (rc != SQLITE_DONE) fail(db, rc, "SELECT key, value FROM progress");
    run(db, "COMMIT");
    return version;
}

// Sets up an empty file, brings an older store up to date and notes this game
// as the last writer. It is also the run's first write, so a store that
// cannot be written (a read-only file or folder, a full disk) shows at once,
// not at the first win. Such a store still serves its values.
void FileStore::claim(std::int64_t version) {
    const bool fresh = version == 0;
    sqlite3* db = db_.get();
    try {
        run(db, begin_.get());
        if (fresh) {
            run(db, kFirstLayout);
            run(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
            version = 1;
        }
        for (std::int64_t v = version; v < kStoreVersion; ++v)
            run(db, kUpgrades[v - 1]);
        if (version != kStoreVersion)
            run(db, ("PRAGMA user_version = " + std::to_string(kStoreVersion)).c_str());
        // The count always changes: SQLite skips rewriting a row that stays the
        // same, and then this would not find out whether the file takes writes.
        Statement writer =
            prepare(db, "INSERT INTO last_writer(id, game_version, written_at, opens) "
                        "VALUES(1, ?1, ?2, 1) ON CONFLICT(id) DO UPDATE SET "
                        "game_version = excluded.game_version, "
                        "written_at = excluded.written_at, opens = opens + 1");
        sqlite3_bind_text(writer.get(), 1, FURROW_VERSION, -1, SQLITE_STATIC);
        sqlite3_bind_int64(writer.get(), 2, static_cast<sqlite3_int64>(std::time(nullptr)));
        run(db, writer.get());
        run(db, commit_.get());
    } catch (const SqliteError& error) {
        rollback();
        // An empty file we cannot set up has no table to read or save into.
        if (fresh) {
            throw std::runtime_error("cannot set up the progress store " + path_.string() + ": " +
                                     error.what());
        }
        saveError_ = error.what();
        logLine(LogLevel::error, "progress store " + path_.string() + " cannot be written (" +
                                     saveError_ +
                                     "); progress made now is lost unless that changes");
    }
}

// The message for a store from a newer game, which is left untouched.
std::string FileStore::newerStoreMessage(std::int64_t version) {
    std::string writer;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT game_version FROM last_writer", -1, &raw, nullptr) ==
        SQLITE_OK) {
        Statement statement(raw);
        if (sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_type(raw, 0) == SQLITE_TEXT)
            writer = std::string(", last written by version ") +
                     reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    }
    return "the progress store " + path_.string() + " comes from a newer version of the game " +
           "(store version " + std::to_string(version) + writer + "); this version reads " +
           "store versions up to " + std::to_string(kStoreVersion) + ", so the store is left " +
           "as it is";
}

void FileStore::close() {
    upsert_.reset();
    rollback_.reset();
    commit_.reset();
    begin_.reset();
    db_.reset();
    values_.clear();
    malformed_.clear();
}

void FileStore::rollback() {
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
}

void FileStore::setInt(const std::string& key, std::int32_t value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value && !malformed_.erase(key)) return;
        it->second = value;
    }
    pending_.insert(key);
}

void FileStore::commit() {
    if (pending_.empty()) return;
    sqlite3* db = db_.get();
    try {
        run(db, begin_.get());
        for (const std::string& key : pending_) {
            sqlite3_bind_text64(upsert_.get(), 1, key.data(), key.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            sqlite3_bind_int(upsert_.get(), 2, values_.at(key));
            run(db, upsert_.get());
        }
        run(db, commit_.get());
        host::storeSaved();
        pending_.clear();
        if (!saveError_.empty())
            logLine(LogLevel::warning, "progress store " + path_.string() + " is saved again");
        saveError_.clear();
        saveFailing_ = false;
    } catch (const SqliteError& error) {
        // Keep the writes pending and try again at the next frame.
        rollback();
        if (!saveFailing_) {
            logLine(LogLevel::error, "progress store " + path_.string() + " could not be saved (" +
                                         error.what() + "); will try again next frame");
        }
        saveFailing_ = true;
        saveError_ = error.what();
    }
    sqlite3_clear_bindings(upsert_.get());
}

} // namespace

std::unique_ptr<Store> openMemoryStore() {
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<Store> openFileStore(const fs::path& path) {
    makeFolders(path.parent_path());
    return std::make_unique<FileStore>(path);
}

fs::path defaultStorePath() {
    return dataHome() / "furrow" / "progress.db";
}

} // namespace furrow
