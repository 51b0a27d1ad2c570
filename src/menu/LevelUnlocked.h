#pragma once
// On a level button: makes it touchable or not from the level's lock flag,
// once, when the button starts.

#include "platform/Component.h"
#include "platform/Describe.h"

namespace furrow {

class Image;

class LevelUnlocked : public Component {
  public:
    Handle<Image> Lock;  // the lock picture; the button's look, not read here
    int LevelNumber = 0; // parsed from the button's name at start

    void start() override;

    static void describe(ClassBuilder<LevelUnlocked>& c);
};

} // namespace furrow
