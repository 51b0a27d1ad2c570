#pragma once
// The HUD's speedometer: the speed of the vehicle in play, in km/h.

#include "platform/Describe.h"

namespace furrow {

class Text;

class Speedometer : public Component {
  public:
    Handle<Text> label; // shows "12 km/h"

    void update() override;

    static void describe(ClassBuilder<Speedometer>& c);
};

} // namespace furrow
