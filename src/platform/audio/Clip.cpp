/*
 * Searches the clips in order, so of two with one name the first wins; the pointer lasts only
 * while the vector is left unchanged.
 */
#include "platform/audio/Clip.h"

namespace furrow {

const Clip* findClip(const std::vector<Clip>& clips, std::string_view name) {
    for (const Clip& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

} // namespace furrow
