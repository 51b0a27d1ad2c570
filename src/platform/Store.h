#pragma once
// The progress store: signed 32-bit integers under case-sensitive keys.
// Writes are visible at once; they reach the disk at the end of the frame in
// one transaction, or at once on flush().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace furrow {

// The layout of the store file this game reads and writes (its user_version).
inline constexpr std::int32_t kStoreVersion = 2;

class Store {
  public:
    virtual ~Store() = default;

    // The value under key, 0 when the key is missing.
    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;

    // Commits every pending write now.
    virtual void flush() = 0;
    // Called by the engine once per frame: commits that frame's writes.
    virtual void endFrame() = 0;

    // Why the store cannot save at the moment (a read-only file or folder, a
    // full disk), empty while it can. Writes that failed stay pending and go
    // with the next commit, so progress is kept once the cause goes away.
    virtual std::string saveError() const = 0;
    // Whether some writes have not reached the disk yet.
    virtual bool hasUnsavedWrites() const = 0;
    // The file the store keeps, empty for a memory store.
    virtual std::filesystem::path location() const = 0;
};

// A store that lives in memory only (tests, "--store :memory:").
std::unique_ptr<Store> openMemoryStore();

// A store kept in an SQLite file, created with mode 0600 (its missing folders
// 0700) when missing. The store holds NAME.lock while it is open; a second
// copy of the game on the same file is refused. An older store is brought up
// to date. A file that is damaged or not a store is moved aside as
// NAME.corrupt-<time>, with one log line, and a fresh store takes its place.
// A store from a newer version of the game is left as it is.
// Throws std::runtime_error naming the path when no store can be opened there.
// A store that opens but cannot be written says so in saveError() at once.
// Destroying the store commits its pending writes.
std::unique_ptr<Store> openFileStore(const std::filesystem::path& path);

// $XDG_DATA_HOME/furrow/progress.db, else ~/.local/share/furrow/progress.db.
std::filesystem::path defaultStorePath();

} // namespace furrow
