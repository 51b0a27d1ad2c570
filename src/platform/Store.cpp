#include "platform/Store.h"

#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <sqlite3.h>
#include <stdexcept>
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

  private:
    std::unordered_map<std::string, std::int32_t> values_;
};

// ---- SQLite helpers -------------------------------------------------------

// Written into the file header so that we recognise our own file ("Frow").
constexpr std::int32_t kApplicationId = 0x46726f77;
// Bumped whenever the table changes shape.
constexpr std::int32_t kSchemaVersion = 1;
// Another running copy of the game may hold the file for a moment.
constexpr int kBusyTimeoutMs = 250;

// A failed SQLite call. The result code tells a damaged file apart from a
// failing disk or system, which must not cost the player their file.
class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    bool damagedFile() const {
        int primary = code_ & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    }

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

// The b-tree check is cheap for a file this small and catches truncation that
// a plain read of the table could miss.
bool intact(sqlite3* db) {
    Statement statement = prepare(db, "PRAGMA quick_check");
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) fail(db, rc, "PRAGMA quick_check");
    const unsigned char* verdict = sqlite3_column_text(statement.get(), 0);
    return verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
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

// ---- File store -----------------------------------------------------------

// Reads come from the cache. Writes go to the cache at once and wait in
// pending_ until the end of the frame, when they are written in one
// transaction. SQLite's rollback journal (synchronous FULL) keeps the file
// whole through a crash or power cut; it also leaves a single file at rest and,
// unlike WAL, needs no shared memory, so a home folder on a network disk works.
// Commits are rare (only frames that change a value), so their extra syncs do
// not matter.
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

  private:
    bool tryOpen(std::string& reason);
    bool load();
    void close();
    void commit();

    fs::path path_;
    // Declared before the statements so that they are finalised first.
    Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    std::unordered_map<std::string, std::int32_t> values_;
    std::unordered_set<std::string> pending_;
    // Set after a failed commit so that a full disk logs once, not every frame.
    bool saveFailing_ = false;
};

FileStore::FileStore(fs::path path) : path_(std::move(path)) {
    std::string reason;
    if (tryOpen(reason)) return;
    fs::path moved = moveAside(path_);
    logLine("progress store " + path_.string() + " was unreadable (" + reason + "); moved it to " +
            moved.string() + " and started a fresh store");
    if (!tryOpen(reason)) {
        throw std::runtime_error("cannot start a fresh progress store at " + path_.string() + ": " +
                                 reason);
    }
}

// True when the file holds a store we can use. False, with the reason, when
// its content is not one and it must be moved aside; any other failure throws.
bool FileStore::tryOpen(std::string& reason) {
    createFileIfMissing(path_);
    try {
        if (load()) return true;
        reason = "not a progress store";
    } catch (const SqliteError& error) {
        if (!error.damagedFile()) {
            close();
            throw std::runtime_error("cannot open the progress store " + path_.string() + ": " +
                                     error.what());
        }
        reason = error.what();
    }
    close();
    return false;
}

bool FileStore::load() {
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_CREATE: the file exists by now, with our mode.
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) fail(raw, rc, "open");
    sqlite3* db = db_.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    run(db, "PRAGMA synchronous = FULL");

    // Held from the first look to the last read, so that two copies of the
    // game starting together cannot both set up the same new file.
    run(db, "BEGIN IMMEDIATE");
    std::int64_t applicationId = queryInt(db, "PRAGMA application_id");
    std::int64_t version = queryInt(db, "PRAGMA user_version");
    if (applicationId == 0 && version == 0 &&
        queryInt(db, "SELECT count(*) FROM sqlite_master") == 0) {
        run(db, "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                "WITHOUT ROWID");
        run(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        run(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    } else if (applicationId != kApplicationId || version != kSchemaVersion || !intact(db)) {
        return false;
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &select, nullptr);
    Statement selectOwner(select);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(text ? text : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        // A value edited beyond 32 bits is clamped rather than wrapped, so a
        // huge balance stays huge instead of turning negative.
        std::int64_t value = std::clamp<std::int64_t>(sqlite3_column_int64(select, 1),
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
        values_[std::move(key)] = static_cast<std::int32_t>(value);
    }
    if (rc != SQLITE_DONE) fail(db, rc, "SELECT key, value FROM progress");
    run(db, "COMMIT");

    begin_ = prepare(db, "BEGIN IMMEDIATE");
    commit_ = prepare(db, "COMMIT");
    rollback_ = prepare(db, "ROLLBACK");
    upsert_ = prepare(db, "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    return true;
}

void FileStore::close() {
    upsert_.reset();
    rollback_.reset();
    commit_.reset();
    begin_.reset();
    db_.reset();
    values_.clear();
}

void FileStore::setInt(const std::string& key, std::int32_t value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return;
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
        pending_.clear();
        saveFailing_ = false;
    } catch (const SqliteError& error) {
        // Keep the writes pending and try again at the next frame.
        if (!sqlite3_get_autocommit(db)) sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
        if (!saveFailing_) {
            logLine("progress store " + path_.string() + " could not be saved (" + error.what() +
                    "); will try again next frame");
        }
        saveFailing_ = true;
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
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : "";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return base / "furrow" / "progress.db";
}

} // namespace furrow
