#pragma once
// The user's folders as the XDG base directory rules name them. Each is
// absolute, or empty when neither the environment nor the system can tell.

#include <filesystem>

namespace furrow {

std::filesystem::path homeDir();
// $XDG_DATA_HOME, else ~/.local/share: progress and the log.
std::filesystem::path dataHome();
// $XDG_CONFIG_HOME, else ~/.config: settings and gamepad mappings.
std::filesystem::path configHome();
// $XDG_CACHE_HOME, else ~/.cache: what can be made again, as shader binaries.
std::filesystem::path cacheHome();
// $XDG_PICTURES_DIR, else the desktop's user-dirs.dirs in the config folder.
std::filesystem::path picturesDir();

} // namespace furrow
