/*
 * Turns the stored lock flag of a level into the button's interactable state, using the object's
 * name to find it.
 */
#include "menu/LevelUnlocked.h"

#include "platform/Engine.h"
#include "platform/Parse.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"
#include "state/StoreKeys.h"

namespace furrow {

void LevelUnlocked::start() {
    const std::string& name = object().name;
    const std::optional<int> n = parseInt(name);
    if (!n) return;
    LevelNumber = *n;
    // The key is built from the name's text, not the parsed number, just as Menu::awake builds it
    // when it writes the flag.
    const int flag = Engine::current().store().getInt(keys::levelUnlocked(name));
    Button* button = object().get<Button>();
    if (!button) return;
    // Values other than 0 and 1 were never written: the scene's state stays.
    if (flag == 0) button->interactable = false;
    if (flag == 1) button->interactable = true;
}

void LevelUnlocked::describe(ClassBuilder<LevelUnlocked>& c) {
    c.field("Lock", &LevelUnlocked::Lock).field("LevelNumber", &LevelUnlocked::LevelNumber);
}

} // namespace furrow
