#pragma once
// Scene and prefab files under the content folder (see docs/scene-format.md).

#include "platform/Scene.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace furrow {

// A bad content file: the message names the file, the object path and the field.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Content {
  public:
    explicit Content(std::filesystem::path dir);
    ~Content();

    const std::filesystem::path& dir() const { return dir_; }

    // The scene list of scenes.json, in order.
    std::vector<std::string> sceneList() const;
    // Builds scenes/NAME.json; throws LoadError and leaves nothing behind.
    std::unique_ptr<Scene> loadScene(const std::string& name) const;
    // Builds any scene file (tests, tools).
    std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file,
                                         const std::string& sceneName) const;
    // Builds a scene from JSON text; file only names it in messages.
    std::unique_ptr<Scene> loadSceneText(const std::string& text, const std::string& file,
                                         const std::string& sceneName) const;

    std::filesystem::path prefabFile(const std::string& name) const;
    // The parsed prefab file, or null when there is none; throws LoadError when
    // it is malformed. Kept while the file stays unchanged, so a level played
    // again or the next level reads no prefab twice.
    const nlohmann::json* prefab(const std::string& name) const;

  private:
    struct CachedPrefab {
        std::filesystem::file_time_type stamp;
        std::unique_ptr<nlohmann::json> doc;
    };

    std::filesystem::path dir_;
    mutable std::map<std::string, CachedPrefab> prefabs_;
};

} // namespace furrow
