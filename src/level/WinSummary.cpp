/*
 * On opening, onEnable() copies the results from the GameManager, and lateUpdate() then raises the
 * coin figure until it reaches the earned sum. The results have to be final before the panel is
 * enabled, since later changes are not picked up.
 */
#include "level/WinSummary.h"

#include "level/GameManager.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace furrow {

void WinSummary::onEnable() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // A balance below the starting one counts as 0, so no negative sum is shown.
    earned_ = std::max(gm->coinsEarned(), 0);
    counted_ = 0.0f;
    showCoins(0);
    if (Text* t = timeLeft.get()) {
        // Part seconds are dropped: 67.9 left reads 1:07.
        const int left = std::max(int(std::floor(gm->m_leftTime)), 0);
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", left / 60, left % 60);
        t->text = text;
    }
    if (Text* t = cones.get()) t->text = std::to_string(gm->conesHit());
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (Image* star = stars[i].get())
            star->color = int(i) < gm->starsEarned() ? starLit : starDim;
}

void WinSummary::lateUpdate() {
    if (shown_ >= earned_) return;
    counted_ += float(Engine::current().time().frameTime);
    // With 130 coins over 1.2 seconds, 0.6 seconds give 0.5 and so 65 coins. The cap at 1 keeps a
    // long frame from overshooting.
    const float t = std::min(counted_ / std::max(countSeconds, 0.01f), 1.0f);
    showCoins(int(std::lround(float(earned_) * t)));
}

void WinSummary::showCoins(int n) {
    shown_ = n;
    if (Text* t = coins.get()) t->text = "+ " + std::to_string(n);
}

void WinSummary::describe(ClassBuilder<WinSummary>& c) {
    c.field("coins", &WinSummary::coins)
        .field("timeLeft", &WinSummary::timeLeft)
        .field("cones", &WinSummary::cones)
        .field("stars", &WinSummary::stars)
        .field("starLit", &WinSummary::starLit)
        .field("starDim", &WinSummary::starDim)
        .field("countSeconds", &WinSummary::countSeconds);
}

} // namespace furrow
