#pragma once
// Spins a set of wheels about their own right axes, a fixed step per frame.

#include "platform/Describe.h"

#include <vector>

namespace furrow {

class WheelMove : public Component {
  public:
    std::vector<Handle<Object>> wheel; // the wheels to spin
    float speed = 2.0f;                // degrees per frame

    void update() override;

    static void describe(ClassBuilder<WheelMove>& c);
};

} // namespace furrow
