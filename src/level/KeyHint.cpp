#include "level/KeyHint.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

#include <cctype>

namespace furrow {

namespace {

// How a label names a key: arrows as arrows, "pad_y" as "Y", letters in capitals.
std::string displayName(const std::string& key) {
    static const std::pair<const char*, const char*> named[] = {
        {"up", "↑"},
        {"down", "↓"},
        {"left", "←"},
        {"right", "→"},
        {"space", phrase("Space")},
        {"enter", phrase("Enter")},
        {"escape", phrase("Esc")},
        {"tab", phrase("Tab")},
    };
    for (const auto& [name, shown] : named)
        if (key == name) return shown;
    std::string out = isPadKey(key) ? key.substr(4) : key;
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string KeyHint::label(bool gamepad) const {
    // The names are put in the player's language here, for a label may join several.
    const std::string& given = gamepad ? pad : key;
    if (!given.empty()) return translate(given);
    const Input& in = Engine::current().input();
    std::string out;
    for (const std::string& action : actions)
        for (const std::string& k : in.boundKeys(action))
            if (isPadKey(k) == gamepad) {
                const std::string name = displayName(k);
                out += (out.empty() ? "" : " ") + translate(name);
                break;
            }
    return out;
}

void KeyHint::update() {
    const Input& in = Engine::current().input();
    if (!built_ || builtVersion_ != in.bindingsVersion() || builtForPad_ != in.gamepad) {
        text_ = label(in.gamepad);
        builtVersion_ = in.bindingsVersion();
        builtForPad_ = in.gamepad;
        built_ = true;
    }
    const bool shown =
        GameManager::instance && GameManager::instance->firstPlay && !in.phone && !text_.empty();
    // The label's own image and text come and go; its object stays active
    // so that it notices a gamepad arriving.
    if (Image* backing = object().get<Image>()) backing->setEnabled(shown);
    if (Text* t = object().get<Text>()) {
        t->setEnabled(shown);
        if (t->text != text_) t->text = text_;
    }
}

void KeyHint::describe(ClassBuilder<KeyHint>& c) {
    c.field("actions", &KeyHint::actions).field("key", &KeyHint::key).field("pad", &KeyHint::pad);
}

} // namespace furrow
