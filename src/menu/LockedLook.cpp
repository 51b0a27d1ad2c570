/*
 * Compares the watched button's state with whenLocked, on enable and in each late update, and
 * switches its own image and text to match.
 */
#include "menu/LockedLook.h"

#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

namespace furrow {

void LockedLook::onEnable() {
    refresh();
}

void LockedLook::lateUpdate() {
    refresh();
}

void LockedLook::refresh() {
    const Button* b = button.get();
    // Without a button, both stay hidden.
    const bool shown = b && (!b->interactable) == whenLocked;
    if (Image* image = object().get<Image>()) image->setEnabled(shown);
    if (Text* text = object().get<Text>()) text->setEnabled(shown);
}

void LockedLook::describe(ClassBuilder<LockedLook>& c) {
    c.field("button", &LockedLook::button).field("whenLocked", &LockedLook::whenLocked);
}

} // namespace furrow
