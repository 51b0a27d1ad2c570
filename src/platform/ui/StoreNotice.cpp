/*
 * Shows a banner while the store reports a save error and takes it away once the error clears.
 * addStoreNotice() builds the objects and hands the component its banner and path text; from then
 * on update() polls the store, so nothing has to notify the notice.
 */
#include "platform/ui/StoreNotice.h"

#include "platform/Engine.h"
#include "platform/Language.h"
#include "platform/Object.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Ui.h"

namespace furrow {

namespace {
// Above every canvas of the scenes.
constexpr int kNoticeSortOrder = 1000;
constexpr Vec4 kBannerColor{0.62f, 0.1f, 0.08f, 0.92f};
} // namespace

namespace {
const char* const kWherePattern = phrase("Store file: {}");
} // namespace

// Fills the untranslated pattern, which gives the same English that update() leaves in the text
// for this path.
std::string storeNoticeLine(const std::filesystem::path& file) {
    return fillPattern(kWherePattern, {file.string()});
}

void StoreNotice::update() {
    Store& store = Engine::current().store();
    const bool failing = !store.saveError().empty();
    // Switches the banner only when its state differs from the store's, not on every update.
    if (banner && banner->activeSelf() != failing) banner->setActive(failing);
    if (failing && where) where->show(kWherePattern, {store.location().string()});
}

StoreNotice& addStoreNotice(Engine& engine) {
    OverlayBoxStyle style;
    style.sortOrder = kNoticeSortOrder;
    // Below the top bars of the menu and the driving view, clear of the
    // buttons along the bottom.
    style.anchor = Vec2(0.5f, 0.0f);
    // Anchor and pivot are both at the top edge and y runs down, so the banner spans 150 to 214
    // reference pixels.
    style.offset = Vec2(0.0f, 150.0f);
    style.size = Vec2(760.0f, 64.0f);
    style.color = kBannerColor;
    auto [root, banner] = addOverlayBox(engine, "StoreNotice", "Banner", style);
    StoreNotice& notice = root.add<StoreNotice>();

    Object& title = engine.createObject("Title", &banner);
    UiRect& titleRect = title.add<UiRect>();
    titleRect.anchors = {Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f)};
    titleRect.pivot = Vec2(0.5f, 0.0f);
    titleRect.offset = Vec2(0.0f, 6.0f);
    // The anchors stretch the title across the banner and the negative width insets it: 760 - 24 =
    // 736. Its height runs from 6 to 34, where the path line begins.
    titleRect.size = Vec2(-24.0f, 28.0f);
    Text& titleText = title.add<Text>();
    titleText.text = phrase("Progress cannot be saved");
    titleText.fontSize = 24.0f;
    titleText.bold = true;

    Object& where = engine.createObject("Where", &banner);
    UiRect& whereRect = where.add<UiRect>();
    whereRect.anchors = {Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f)};
    whereRect.pivot = Vec2(0.5f, 1.0f);
    whereRect.offset = Vec2(0.0f, -6.0f);
    whereRect.size = Vec2(-24.0f, 24.0f);
    Text& whereText = where.add<Text>();
    whereText.fontSize = 18.0f;

    notice.banner = &banner;
    notice.where = &whereText;
    return notice;
}

} // namespace furrow
