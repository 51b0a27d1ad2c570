/*
 * Turns accumulated game time into a fill amount, restarting from zero on each enable.
 */
#include "menu/LoadingBar.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

#include <algorithm>

namespace furrow {

void LoadingBar::onEnable() {
    elapsed_ = 0.0;
    show();
}

void LoadingBar::update() {
    elapsed_ += Engine::current().time().deltaTime;
    show();
}

void LoadingBar::show() {
    // With 3 seconds set, 1.5 elapsed gives 0.5. Zero or negative seconds show a full bar and
    // avoid the division.
    progress =
        seconds > 0.0f ? std::clamp(static_cast<float>(elapsed_ / seconds), 0.0f, 1.0f) : 1.0f;
    if (Image* image = bar.get()) image->setFillAmount(progress);
}

void LoadingBar::describe(ClassBuilder<LoadingBar>& c) {
    c.field("bar", &LoadingBar::bar)
        .field("seconds", &LoadingBar::seconds)
        .field("progress", &LoadingBar::progress);
}

} // namespace furrow
