/*
 * Drives a file store into failing saves and back, and checks that the notice follows. The banner
 * object and the draw list are both looked at, since an active banner alone would not prove that
 * its words reach the screen.
 */
#include "platform/Engine.h"
#include "platform/ui/StoreNotice.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDraw.h"
#include "support/DiskTrouble.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace furrow {
namespace {

namespace fs = std::filesystem;

// Lays the UI out for a fixed 1280x720 window and matches the whole text of an item, not a part of
// it.
bool drawsText(Engine& engine, const std::string& text) {
    const auto items = collectUiDrawList(engine, Vec2(1280.0f, 720.0f));
    return std::any_of(items.begin(), items.end(), [&](const UiDrawItem& item) {
        return item.kind == UiDrawItem::Kind::Text && item.text == text;
    });
}

// A real store on a disk that fills up and then has room again.
TEST(StoreNotice, ShowsInEveryScenePreciselyWhileTheStoreCannotSave) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "progress.db";
    auto store = openFileStore(file);
    Engine engine(*store);
    const StoreNotice& notice = addStoreNotice(engine);
    engine.frame(1.0 / 60);
    EXPECT_FALSE(notice.banner->activeInHierarchy());
    EXPECT_FALSE(drawsText(engine, "Progress cannot be saved"));

    {
        // Caps the file at its present size, so the writes below cannot make it grow. The cap
        // lasts until the block closes, and the frames after it give the store its chance to save
        // what it kept.
        test::FileSizeLimit full(fs::file_size(file));
        for (int i = 1; i <= 500; ++i)
            store->setInt("LevelUnlocked" + std::to_string(i), 1);
        engine.frame(1.0 / 60);
        engine.frame(1.0 / 60);
        EXPECT_TRUE(notice.banner->activeInHierarchy());
        EXPECT_EQ(notice.where->text, storeNoticeLine(file));
        EXPECT_TRUE(drawsText(engine, "Progress cannot be saved"));
        EXPECT_TRUE(drawsText(engine, storeNoticeLine(file)));

        // The notice has to outlive the scene it was first shown over.
        engine.loadSceneNow(std::make_unique<Scene>("Next"));
        engine.frame(1.0 / 60);
        EXPECT_TRUE(drawsText(engine, "Progress cannot be saved"));
    }
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    EXPECT_FALSE(store->hasUnsavedWrites());
    EXPECT_FALSE(notice.banner->activeInHierarchy());
    EXPECT_FALSE(drawsText(engine, "Progress cannot be saved"));
}

} // namespace
} // namespace furrow
