/*
 * Reads the best star count for the level named by its object and colours the button once, at
 * start.
 */
#include "menu/LevelStars.h"

#include "platform/Engine.h"
#include "platform/Parse.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"
#include "state/StoreKeys.h"

namespace furrow {

void LevelStars::start() {
    const std::optional<int> level = parseInt(object().name);
    // A name that is not a number counts as no stars, so the row is hidden.
    const int best = level ? Engine::current().store().getInt(keys::levelStars(*level)) : 0;
    const bool won = best > 0;
    setActive(row, won);
    if (!won) return;
    // A best of 2 lights indexes 0 and 1 and dims index 2.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (Image* star = stars[i].get()) star->color = int(i) < best ? starLit : starDim;
    if (Image* own = object().get<Image>()) own->color = wonColor;
}

void LevelStars::describe(ClassBuilder<LevelStars>& c) {
    c.field("row", &LevelStars::row)
        .field("stars", &LevelStars::stars)
        .field("starLit", &LevelStars::starLit)
        .field("starDim", &LevelStars::starDim)
        .field("wonColor", &LevelStars::wonColor);
}

} // namespace furrow
