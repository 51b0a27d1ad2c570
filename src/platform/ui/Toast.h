#pragma once
// A short message at the bottom of every scene that fades after a few
// seconds ("Screenshot saved to ..."). Lives in the engine's persistent scene,
// like the store notice, so no scene file has to carry it.

#include "platform/Component.h"
#include "platform/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class Engine;
class Object;
class Text;

class Toast : public Component {
  public:
    Handle<Object> box;
    Handle<Text> line;

    // Shows the message, a pattern filled with the values (see Text::show),
    // for that many seconds of real time.
    void show(std::string_view message, std::vector<std::string> values = {}, double seconds = 3.0);
    void update() override;

  private:
    double left_ = 0.0;
};

// Builds the toast ("Toast", its box "Toast/Box") in the persistent scene.
Toast& addToast(Engine& engine);

} // namespace furrow
