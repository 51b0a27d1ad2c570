#pragma once
// Spins its object about its own up axis, a fixed step per frame.

#include "platform/Describe.h"

namespace furrow {

class Rotate : public Component {
  public:
    static constexpr float degreesPerFrame = 4.0f;

    void update() override;

    static void describe(ClassBuilder<Rotate>& c);
};

} // namespace furrow
