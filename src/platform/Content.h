#pragma once
// Scene and prefab files under the content folder (see docs/scene-format.md).

#include "platform/Scene.h"

#include <filesystem>
#include <memory>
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

  private:
    std::filesystem::path dir_;
};

} // namespace furrow
