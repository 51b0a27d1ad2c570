#include "menu/KeyShortcut.h"

#include "platform/Engine.h"

namespace furrow {

void KeyShortcut::update() {
    if (!key.empty() && Engine::current().input().keyPressed(key)) onPress.call(object());
}

void KeyShortcut::describe(ClassBuilder<KeyShortcut>& c) {
    c.field("key", &KeyShortcut::key).field("onPress", &KeyShortcut::onPress);
}

} // namespace furrow
