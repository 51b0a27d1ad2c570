/*
 * Builds a root object with its own canvas and, beneath it, one hidden box, and returns references
 * to both, so that the caller can put its component on the root and its texts in the box.
 */
#include "platform/ui/Overlay.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"

namespace furrow {

OverlayBox addOverlayBox(Engine& engine, const std::string& rootName, const std::string& boxName,
                         const OverlayBoxStyle& style) {
    Object& root = engine.createObject(rootName);
    Canvas& canvas = root.add<Canvas>();
    canvas.sortOrder = style.sortOrder;
    canvas.navigation = false;

    Object& box = engine.createObject(boxName, &root);
    UiRect& rect = box.add<UiRect>();
    rect.anchors = {style.anchor, style.anchor};
    rect.pivot = style.anchor;
    rect.offset = style.offset;
    rect.size = style.size;
    Image& back = box.add<Image>();
    back.color.rgba = style.color;
    back.shape = UiShape::Rounded;
    back.raycastTarget = false;
    // Only the box is hidden; the root stays active, and callers switch the box.
    box.setActive(false);
    engine.keepAcrossScenes(root);
    return {root, box};
}

} // namespace furrow
