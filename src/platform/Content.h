#pragma once
// Scene and prefab files under the content folder (see docs/scene-format.md).

#include "platform/Scene.h"
#include "platform/Store.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace furrow {

// A bad content file: the message names the file, the object path and the field.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Answers an entry's "pick": the number of the one child to build in full,
// from 1, or nothing to build them all (no picker, or a key it does not know).
using Picker = std::function<std::optional<int>(const std::string& key)>;

class Content {
  public:
    explicit Content(std::filesystem::path dir);
    ~Content();

    const std::filesystem::path& dir() const { return dir_; }

    // The scene list of scenes.json, in order.
    std::vector<std::string> sceneList() const;
    // Builds scenes/NAME.json; throws LoadError and leaves nothing behind.
    std::unique_ptr<Scene> loadScene(const std::string& name, const Picker& pick = {}) const;
    // Builds any scene file (tests, tools).
    std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file,
                                         const std::string& sceneName,
                                         const Picker& pick = {}) const;
    // Builds a scene from JSON text; file only names it in messages.
    std::unique_ptr<Scene> loadSceneText(const std::string& text, const std::string& file,
                                         const std::string& sceneName,
                                         const Picker& pick = {}) const;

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

// A picker that answers with the whole number the store holds under the key.
Picker storePicker(const Store& store);

} // namespace furrow
