#pragma once
// Calls a bound operation when a key goes down (the menu's free camera), or
// one of the keys bound to a player's action (the driving view's camera).

#include "platform/Binding.h"
#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

namespace furrow {

class KeyShortcut : public Component {
  public:
    std::string key;    // a key name of the input ("f2", "c", ...)
    std::string action; // or an action of the input ("camera"), rebindable
    Binding onPress;    // called with this object as the caller

    void update() override;

    static void describe(ClassBuilder<KeyShortcut>& c);
};

} // namespace furrow
