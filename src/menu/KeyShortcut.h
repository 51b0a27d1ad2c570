#pragma once
// Calls a bound operation when a key goes down (the menu's free camera).

#include "platform/Binding.h"
#include "platform/Component.h"

#include <string>

namespace furrow {

class KeyShortcut : public Component {
  public:
    std::string key; // a key name of the input ("f2", "c", ...)
    Binding onPress; // called with this object as the caller

    void update() override;

    static void describe(ClassBuilder<KeyShortcut>& c);
};

} // namespace furrow
