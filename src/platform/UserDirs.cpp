/*
 * Finds the user's folders from environment variables, falling back to paths under the home folder
 * and, for pictures, to a line of user-dirs.dirs. An empty path means nothing was found and is
 * handed on to the caller; no folder is created here.
 */
#include "platform/UserDirs.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace furrow {

namespace fs = std::filesystem;

namespace {

// A variable that holds an absolute path; relative ones are ignored, as the
// XDG rules ask.
fs::path absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value && fs::path(value).is_absolute()) return value;
    return {};
}

fs::path underHome(const fs::path& env, const char* rest) {
    if (!env.empty()) return env;
    fs::path home = homeDir();
    return home.empty() ? fs::path() : home / rest;
}

} // namespace

fs::path homeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Without a usable HOME the user database is asked by real user id; a null result means it has
    // no entry.
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? fs::path(user->pw_dir) : fs::path();
}

fs::path dataHome() {
    return underHome(absoluteEnv("XDG_DATA_HOME"), ".local/share");
}

fs::path configHome() {
    return underHome(absoluteEnv("XDG_CONFIG_HOME"), ".config");
}

fs::path cacheHome() {
    return underHome(absoluteEnv("XDG_CACHE_HOME"), ".cache");
}

fs::path picturesDir() {
    if (fs::path env = absoluteEnv("XDG_PICTURES_DIR"); !env.empty()) return env;
    fs::path config = configHome();
    if (config.empty()) return {};
    std::ifstream dirs(config / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        // The prefix test comes first, so back() is not called on an empty line.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // A leading $HOME is replaced, 5 characters: $HOME/Pictures with home /home/me becomes
        // /home/me/Pictures.
        if (value.rfind("$HOME", 0) == 0) value = homeDir().string() + value.substr(5);
        if (fs::path(value).is_absolute()) return value;
    }
    return {};
}

} // namespace furrow
