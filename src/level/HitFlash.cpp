/*
 * A hit sets progress back to 0 through flash(), and lateUpdate() carries it to 1; show() derives
 * both the counter's scale and the edges' alpha from it. At 1 the edges are switched off and
 * lateUpdate() rests until the next hit.
 */
#include "level/HitFlash.h"

#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace furrow {

void HitFlash::flash(bool lastAllowed) {
    // Read once, before any fade has changed them: a second hit in mid-fade would otherwise take
    // half-faded alphas for the full ones.
    if (Object* e = edges.get(); e && edgeAlpha_.empty()) {
        std::vector<Image*> images;
        e->getAllInChildren(images);
        for (Image* i : images)
            edgeAlpha_.push_back(i->color.rgba.a);
    }
    setActive(edges, true);
    if (lastAllowed) setActive(warning, true);
    show(0.0f);
}

void HitFlash::lateUpdate() {
    if (progress_ >= 1.0f) return;
    show(progress_ + float(Engine::current().time().frameTime) / std::max(duration, 0.01f));
}

void HitFlash::show(float t) {
    progress_ = std::clamp(t, 0.0f, 1.0f);
    // Half a sine wave: with swell 0.25 the scale goes from 1 to 1.25 at progress 0.5 and back to
    // 1.
    if (Object* c = counter.get())
        c->localScale = Vec3(1.0f + swell * std::sin(glm::pi<float>() * progress_));
    if (Object* e = edges.get()) {
        std::vector<Image*> images;
        e->getAllInChildren(images);
        for (std::size_t i = 0; i < images.size() && i < edgeAlpha_.size(); ++i)
            images[i]->color.rgba.a = edgeAlpha_[i] * (1.0f - progress_);
        if (progress_ >= 1.0f) e->setActive(false);
    }
}

void HitFlash::describe(ClassBuilder<HitFlash>& c) {
    c.field("counter", &HitFlash::counter)
        .field("edges", &HitFlash::edges)
        .field("warning", &HitFlash::warning)
        .field("duration", &HitFlash::duration)
        .field("swell", &HitFlash::swell);
}

} // namespace furrow
