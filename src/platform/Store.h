#pragma once
// The progress store: signed 32-bit integers under case-sensitive keys.
// Writes are visible at once; they reach the disk at the end of the frame in
// one transaction, or at once on flush().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace furrow {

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
};

// A store that lives in memory only (tests, "--store :memory:").
std::unique_ptr<Store> openMemoryStore();

// A store kept in an SQLite file, created with mode 0600 (its missing folders
// 0700) when missing. A file that is not a readable store is moved aside as
// NAME.corrupt-<time>, with one log line, and a fresh store takes its place.
// Throws std::runtime_error naming the path when no store can be opened there.
// Destroying the store commits its pending writes.
std::unique_ptr<Store> openFileStore(const std::filesystem::path& path);

// $XDG_DATA_HOME/furrow/progress.db, else ~/.local/share/furrow/progress.db.
std::filesystem::path defaultStorePath();

} // namespace furrow
