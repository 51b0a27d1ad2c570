#pragma once
// Objects that come and go with this one. The overlay buttons of a piece of
// equipment sit elsewhere in the scene, on the overlay, yet should show only
// while the equipment is on the tractor: whatever rule switches it on or off
// switches them too.

#include "platform/Describe.h"

#include <vector>

namespace furrow {

class ShowTogether : public Component {
  public:
    std::vector<Handle<Object>> objects; // shown and hidden with this object

    void onEnable() override { show(true); }
    void onDisable() override { show(false); }

    static void describe(ClassBuilder<ShowTogether>& c);

  private:
    void show(bool shown);
};

} // namespace furrow
