#pragma once
// The player's settings, kept apart from progress in a JSON file in the
// config folder (furrow/settings.json) that a person can read and edit.
// Keys the game does not know are kept as they are; a value of the wrong kind
// or out of range is reported and its default used; a file that is not JSON
// at all is reported, kept aside as settings.json.bad and replaced by the
// defaults.

#include "platform/RenderQuality.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace furrow {

// The screens are laid out to fill the narrowest window they meet, so the
// interface can be made smaller but never larger than that.
inline constexpr int kSmallestUiScale = 50;

struct Settings {
    // The window.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int maxFps = 60; // 0 = no cap
    // Sound, in percent.
    int masterVolume = 100;
    int effectsVolume = 100; // one-shot sounds, under the master volume
    // Drawing.
    RenderQuality quality = RenderQuality::Automatic;
    bool shadows = true;
    int shadowMapSize = 0; // texels along a side; 0 = as the quality says
    bool smoothEdges = true;
    // The size of the screens' controls, in percent of the size that fills
    // the window.
    int uiScale = 100;
    // The language of the texts; empty follows the system's.
    std::string language;
    // Actions whose keys the player changed (the rest keep their defaults).
    std::map<std::string, std::vector<std::string>> bindings;

    bool operator==(const Settings&) const = default;
};

class SettingsFile {
  public:
    // A file of defaults that is never written (tests, headless runs).
    SettingsFile() = default;
    // Reads the file when it exists; what was wrong with it goes to problems().
    explicit SettingsFile(std::filesystem::path path);

    Settings values;

    const std::filesystem::path& path() const { return path_; }
    // True when the file held no volume yet (the old progress store did).
    bool hasVolume() const { return hasVolume_; }
    const std::vector<std::string>& problems() const { return problems_; }

    // Writes the values, with the unknown keys as they were, through a
    // temporary file so a crash never leaves half a file. False with a
    // reason when it cannot.
    bool save(std::string& error);

  private:
    std::filesystem::path path_;
    nlohmann::json kept_ = nlohmann::json::object(); // the file as read
    bool hasVolume_ = false;
    std::vector<std::string> problems_;
};

// furrow/settings.json in the user's config folder.
std::filesystem::path defaultSettingsPath();

} // namespace furrow
