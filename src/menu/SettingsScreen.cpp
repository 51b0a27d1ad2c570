/*
 * Changes the player's settings from arrow buttons and shows the results. Step takes the row from
 * the name of the button's parent and the direction from the button's own name, has step alter the
 * engine's settings, then saves them and refreshes the rows. Row names are the key that ties the
 * parts together: the prefab, kWindowRows, step and valueText must spell them alike. Volumes and
 * the language are also applied by step itself, while the other rows only store their value.
 */
#include "menu/SettingsScreen.h"

#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/audio/AudioControl.h"
#include "platform/host/Host.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <iterator>

namespace furrow {

namespace {

// The rows that set up the window; a browser tab has none of them.
constexpr const char* kWindowRows[] = {"WindowSize", "Fullscreen", "Vsync", "FrameCap"};

// The window sizes the screen offers, in screen units.
struct WindowSize {
    int width;
    int height;
};
// Must stay in ascending order of area, because stepSize takes the last entry that fits as the
// largest.
constexpr WindowSize kWindowSizes[] = {
    {1024, 576}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};

// 0 means no cap and stands last, so stepping up runs from 60 to 120 to none.
constexpr int kFrameCaps[] = {30, 60, 120, 0};
// Shadows off, then the map's size: as the quality says, or one of these.
constexpr int kNoShadows = -1;
constexpr int kShadowSizes[] = {kNoShadows, 0, 1024, 2048, 4096};
constexpr RenderQuality kQualities[] = {RenderQuality::Automatic, RenderQuality::Low,
                                        RenderQuality::Medium, RenderQuality::High};
constexpr int kPercentStep = 10;

// The entry after (or before) the current one, held at the ends; a value
// that is not in the list steps to the first one.
template <class T, std::size_t N> T stepIn(const T (&list)[N], T now, int direction) {
    // In the frame caps, a step up from 120 gives 0 and a further one stays there, while an
    // unlisted 75 goes to 30 in either direction.
    const T* at = std::find(std::begin(list), std::end(list), now);
    if (at == std::end(list)) return list[0];
    const long i = std::clamp(long(at - list) + direction, 0L, long(N) - 1);
    return list[i];
}

// 47 goes up to 50 or down to 40, and 50 goes to 60 or 40. The clamp then holds the result between
// lowest and 100.
int stepPercent(int now, int direction, int lowest) {
    // A value off the grid (edited by hand) goes to the grid's next line.
    const int below = now / kPercentStep * kPercentStep;
    const int next =
        direction > 0 ? below + kPercentStep : (below == now ? now - kPercentStep : below);
    return std::clamp(next, lowest, 100);
}

WindowSize stepSize(int width, int height, int direction) {
    const auto count = long(std::size(kWindowSizes));
    // Stays -1 when no listed size matches both width and height.
    long i = -1;
    for (long k = 0; k < count; ++k)
        if (kWindowSizes[k].width == width && kWindowSizes[k].height == height) i = k;
    if (i < 0) {
        // A size set by dragging the window: the nearest listed one that way.
        for (long k = 0; k < count; ++k)
            if (kWindowSizes[k].width * kWindowSizes[k].height <= width * height) i = k;
        // i is now the largest listed size whose area is not above the window's. Shrinking lands
        // on it and growing on the one after. 1300 x 700 covers 910000, less than 1280 x 720 at
        // 921600, so it grows to 1280 x 720 and shrinks to 1024 x 576. A window smaller than every
        // entry gets the first one either way.
        if (direction > 0 || i < 0) ++i;
        i = std::clamp(i, 0L, count - 1);
        return kWindowSizes[i];
    }
    return kWindowSizes[std::clamp(i + direction, 0L, count - 1)];
}

std::string onOff(bool on) {
    return on ? phrase("On") : phrase("Off");
}

std::string percent(int value) {
    return std::to_string(value) + " %";
}

std::string qualityText(RenderQuality q) {
    switch (q) {
    case RenderQuality::Low:
        return phrase("Low");
    case RenderQuality::Medium:
        return phrase("Medium");
    case RenderQuality::High:
        return phrase("High");
    case RenderQuality::Automatic:
        break;
    }
    return phrase("Auto");
}

// The languages to choose from: the system's first (an empty code), then
// each the game speaks.
std::vector<std::string> languageChoices() {
    std::vector<std::string> choices = languagesIn(Engine::current().contentDir());
    choices.insert(choices.begin(), "");
    return choices;
}

} // namespace

void saveSettings() {
    std::string error;
    if (!Engine::current().settings().save(error))
        logLine(LogLevel::warning, "Settings could not be saved: " + error);
}

// Each showing starts on the card, even if the screen was left on the controls, and rereads the
// values, which may have changed while it was hidden.
void SettingsScreen::onEnable() {
    if (Object* r = rows.get())
        for (const char* name : kWindowRows)
            if (Object* row = r->find(name)) row->setActive(host::choosesWindow());
    setActive(card, true);
    setActive(controls, false);
    refresh();
}

// Any button not named "Less" counts as a step up. A button without a parent does nothing, and a
// row that step does not know is neither saved nor redrawn.
void SettingsScreen::Step(Object* button) {
    if (!button || !button->parent()) return;
    if (step(button->parent()->name, button->name == "Less" ? -1 : 1)) {
        saveSettings();
        refresh();
    }
}

// On/off rows flip whichever arrow was pressed; the others follow direction and stop at their
// ends. True means the row is known, not that its value changed, so a press at the end of a range
// still saves.
bool SettingsScreen::step(const std::string& row, int direction) {
    Settings& s = Engine::current().settings().values;
    if (row == "WindowSize") {
        const WindowSize size = stepSize(s.width, s.height, direction);
        s.width = size.width;
        s.height = size.height;
    } else if (row == "Fullscreen") {
        s.fullscreen = !s.fullscreen;
    } else if (row == "Vsync") {
        s.vsync = !s.vsync;
    } else if (row == "FrameCap") {
        s.maxFps = stepIn(kFrameCaps, s.maxFps, direction);
    } else if (row == "UiScale") {
        s.uiScale = stepPercent(s.uiScale, direction, kSmallestUiScale);
    } else if (row == "Master") {
        s.masterVolume = stepPercent(s.masterVolume, direction, 0);
        // Settings hold whole percents while the audio call gets a fraction: 70 becomes 0.7.
        setMasterVolume(float(s.masterVolume) / 100.0f);
    } else if (row == "Effects") {
        s.effectsVolume = stepPercent(s.effectsVolume, direction, 0);
        setEffectsVolume(float(s.effectsVolume) / 100.0f);
    } else if (row == "Quality") {
        s.quality = stepIn(kQualities, s.quality, direction);
    } else if (row == "Shadows") {
        // Two settings are stepped as one list, with shadows off read as kNoShadows. Switching off
        // leaves shadowMapSize alone, but a step up from off always gives 0, the automatic size.
        const int next = stepIn(kShadowSizes, s.shadows ? s.shadowMapSize : kNoShadows, direction);
        s.shadows = next != kNoShadows;
        if (s.shadows) s.shadowMapSize = next;
    } else if (row == "Smoothing") {
        s.smoothEdges = !s.smoothEdges;
    } else if (row == "Language") {
        const std::vector<std::string> choices = languageChoices();
        auto at = std::find(choices.begin(), choices.end(), s.language);
        // A stored language that is no longer offered goes to entry 0, the system's. That entry is
        // always present, so the clamp below has a valid range.
        const long i = at == choices.end() ? 0 : long(at - choices.begin()) + direction;
        s.language = choices[std::size_t(std::clamp(i, 0L, long(choices.size()) - 1))];
        // Must come before Step's refresh, which builds the translated value texts.
        useLanguage(Engine::current().contentDir(), s.language);
    } else {
        return false;
    }
    return true;
}

// Needs a case for each row that step handles; without one the row's value is shown blank.
std::string SettingsScreen::valueText(const std::string& row) const {
    const Settings& s = Engine::current().settings().values;
    if (row == "WindowSize") return std::to_string(s.width) + " x " + std::to_string(s.height);
    if (row == "Fullscreen") return onOff(s.fullscreen);
    if (row == "Vsync") return onOff(s.vsync);
    if (row == "FrameCap") return s.maxFps > 0 ? std::to_string(s.maxFps) : phrase("None");
    if (row == "UiScale") return percent(s.uiScale);
    if (row == "Master") return percent(s.masterVolume);
    if (row == "Effects") return percent(s.effectsVolume);
    if (row == "Quality") return qualityText(s.quality);
    if (row == "Shadows")
        return !s.shadows            ? phrase("Off")
               : s.shadowMapSize > 0 ? std::to_string(s.shadowMapSize)
                                     : phrase("Auto");
    if (row == "Smoothing") return onOff(s.smoothEdges);
    if (row == "Language") return s.language.empty() ? phrase("System") : languageName(s.language);
    return "";
}

void SettingsScreen::OpenControls() {
    setActive(card, false);
    setActive(controls, true);
}

void SettingsScreen::CloseControls() {
    setActive(controls, false);
    setActive(card, true);
}

// Children lacking a "Value" object or a Text on it are passed over. One that has both but an
// unknown name gets its text cleared.
void SettingsScreen::refresh() {
    Object* r = rows.get();
    if (!r) return;
    for (Object* row : r->children())
        if (Object* value = row->find("Value"))
            if (Text* t = value->get<Text>()) t->text = valueText(row->name);
}

void SettingsScreen::describe(ClassBuilder<SettingsScreen>& c) {
    c.field("rows", &SettingsScreen::rows)
        .field("card", &SettingsScreen::card)
        .field("controls", &SettingsScreen::controls)
        .op("Step", &SettingsScreen::Step)
        .op("OpenControls", &SettingsScreen::OpenControls)
        .op("CloseControls", &SettingsScreen::CloseControls);
}

} // namespace furrow
