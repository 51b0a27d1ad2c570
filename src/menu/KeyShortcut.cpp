/*
 * Polls the input on each update and calls the bound operation when a press is reported.
 */
#include "menu/KeyShortcut.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace furrow {

void KeyShortcut::update() {
    const Input& input = Engine::current().input();
    // A non-empty action takes precedence and key is then ignored; with both empty, nothing fires.
    const bool pressed =
        action.empty() ? !key.empty() && input.keyPressed(key) : input.actionPressed(action);
    if (pressed) onPress.call(object());
}

void KeyShortcut::describe(ClassBuilder<KeyShortcut>& c) {
    c.field("key", &KeyShortcut::key)
        .field("action", &KeyShortcut::action)
        .field("onPress", &KeyShortcut::onPress);
}

} // namespace furrow
