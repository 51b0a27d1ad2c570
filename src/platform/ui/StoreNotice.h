#pragma once
// A banner over every scene while the progress store cannot save (a read-only
// file or folder, a full disk): the player learns at once that progress is
// not kept, and where the file is. It lives in the engine's persistent scene,
// so no scene file has to carry it, and follows the store every frame.

#include "platform/Component.h"
#include "platform/Handle.h"

#include <filesystem>
#include <string>

namespace furrow {

class Engine;
class Object;
class Text;

class StoreNotice : public Component {
  public:
    Handle<Object> banner; // shown while saving fails
    Handle<Text> where;    // names the store's file

    void update() override;
};

// The line naming the file that progress cannot be saved to.
std::string storeNoticeLine(const std::filesystem::path& file);

// Builds the notice ("StoreNotice", its banner "StoreNotice/Banner") in the
// engine's persistent scene.
StoreNotice& addStoreNotice(Engine& engine);

} // namespace furrow
