#include "menu/ControlsScreen.h"

#include "menu/SettingsScreen.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Language.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/ui/Ui.h"

#include <algorithm>

namespace furrow {

namespace {

// The settings file keeps only what the player changed, and the entries
// of actions this game does not have.
void keepBindings() {
    const Input& input = Engine::current().input();
    auto& kept = Engine::current().settings().values.bindings;
    std::erase_if(kept, [](const auto& entry) { return defaultBindings().contains(entry.first); });
    for (const auto& [action, keys] : input.bindings()) {
        auto d = defaultBindings().find(action);
        if (d == defaultBindings().end() || d->second != keys) kept[action] = keys;
    }
    saveSettings();
}

// Key names the screen gives in the player's language; any other key keeps
// the name its keyboard gives it.
constexpr const char* kNamedKeys[] = {phrase("Up"),     phrase("Down"),  phrase("Left"),
                                      phrase("Right"),  phrase("Space"), phrase("Escape"),
                                      phrase("Return"), phrase("Tab")};

std::string keyText(const std::string& key) {
    const std::string label = keyLabel(key);
    for (const char* named : kNamedKeys)
        if (label == named) return translate(label);
    return label;
}

// The driving actions also follow a gamepad's triggers and stick, whatever
// buttons they have: the gamepad column says so when no button is bound.
std::string padAxisText(const std::string& action) {
    if (action == actions::Throttle) return translate(phrase("Right trigger"));
    if (action == actions::Brake) return translate(phrase("Left trigger"));
    if (action == actions::SteerLeft || action == actions::SteerRight)
        return translate(phrase("Left stick"));
    return "-";
}

// What a row's button shows: an action's keys of one kind, by the names
// the player's keyboard gives them.
std::string boundKeysText(const std::string& action, bool pad) {
    std::string out;
    for (const std::string& k : Engine::current().input().boundKeys(action))
        if (isPadKey(k) == pad) out += (out.empty() ? "" : " / ") + keyText(k);
    if (out.empty()) return pad ? padAxisText(action) : "-";
    return out;
}

} // namespace

void ControlsScreen::onEnable() {
    refresh();
}

void ControlsScreen::onDisable() {
    stopWaiting();
}

void ControlsScreen::Rebind(Object* button) {
    if (!button || !button->parent()) return;
    action_ = button->parent()->name;
    pad_ = button->name == "Pad";
    began_ = Engine::current().time().frameCount;
    Engine::current().input().keysTaken = true;
    refresh();
}

void ControlsScreen::update() {
    if (action_.empty() || Engine::current().time().frameCount == began_) return;
    Input& input = Engine::current().input();
    const std::vector<std::string> pressed = input.keysPressed();
    if (pressed.empty()) return;
    // A gamepad button also comes as the key it works the menus with
    // ("pad_a" with "enter"): only its own name counts.
    const bool anyPad = std::any_of(pressed.begin(), pressed.end(),
                                    [](const std::string& k) { return isPadKey(k); });
    std::string chosen;
    for (const std::string& k : pressed)
        if (isPadKey(k) == pad_ && (pad_ || !anyPad) && k != "escape") chosen = k;
    if (chosen.empty() && !input.keyPressed("escape")) return;
    if (!chosen.empty()) {
        input.rebind(action_, chosen);
        keepBindings();
    }
    stopWaiting();
    refresh();
}

void ControlsScreen::ResetAll() {
    stopWaiting();
    Input& input = Engine::current().input();
    for (const auto& [action, keys] : defaultBindings())
        input.bind(action, keys);
    keepBindings();
    refresh();
}

void ControlsScreen::stopWaiting() {
    if (action_.empty()) return;
    action_.clear();
    Engine::current().input().keysTaken = false;
}

void ControlsScreen::refresh() {
    Object* r = rows.get();
    if (!r) return;
    for (Object* row : r->children())
        for (bool pad : {false, true}) {
            Object* button = row->find(pad ? "Pad" : "Key");
            Text* t = button ? button->get<Text>() : nullptr;
            if (!t) continue;
            const bool waiting = row->name == action_ && pad == pad_;
            t->text = waiting ? (pad ? phrase("Press a button") : phrase("Press a key"))
                              : boundKeysText(row->name, pad);
        }
}

void ControlsScreen::describe(ClassBuilder<ControlsScreen>& c) {
    c.field("rows", &ControlsScreen::rows)
        .op("Rebind", &ControlsScreen::Rebind)
        .op("ResetAll", &ControlsScreen::ResetAll);
}

} // namespace furrow
