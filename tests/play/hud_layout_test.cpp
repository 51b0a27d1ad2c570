// The shipped screens at every window shape a player may have, from 4:3 to
// 21:9 and upright: no advert covers a control, no control covers another,
// and every one keeps clear of the window's edges.

#include "menu/HouseAds.h"
#include "platform/Ads.h"
#include "platform/Language.h"
#include "platform/render/Font.h"
#include "platform/ui/StoreNotice.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace furrow;
using namespace furrow::test;

namespace {

const Vec2 kWindows[] = {{1280, 720}, {540, 720},   {1024, 768}, {960, 720},
                         {1560, 720}, {2520, 1080}, {720, 1560}, {1920, 1080}};

constexpr float kEdgeMargin = 6.0f; // window pixels every control keeps from the edges

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string describe(const ScreenRect& r) {
    auto n = [](float v) { return std::to_string(int(v)); };
    return "(" + n(r.min.x) + "," + n(r.min.y) + ")-(" + n(r.max.x) + "," + n(r.max.y) + ")";
}

struct Placed {
    std::string path;
    ScreenRect rect;
};

struct Screens : Play {
    // The splash scene brings the advert manager, which stays for the run.
    Screens() {
        engine.loadSceneNow("Splash");
        EXPECT_TRUE(HouseAds::instance) << "the splash scene sets up the adverts";
    }
    void showBanners() {
        showBanner(AdCorner::TopLeft);
        showBanner(AdCorner::TopRight);
    }
    std::vector<Placed> laidOut(const std::vector<Object*>& objects, Vec2 window) {
        std::vector<Placed> out;
        for (const UiElement& e : layoutUi(engine, window))
            for (Object* o : objects)
                if (e.object == o) out.push_back({o->path(), e.rect});
        EXPECT_EQ(out.size(), objects.size()) << "some are not laid out";
        return out;
    }
    std::vector<Placed> banners(Vec2 window) {
        return laidOut(
            {HouseAds::instance->TopLeftBanner.get(), HouseAds::instance->TopRightBanner.get()},
            window);
    }
    // Every control and readout under the canvas, all shown at once: the
    // ones that come and go are forced on.
    std::vector<Object*> showAll(const std::string& canvas, std::vector<std::string> skip) {
        Object& root = at(canvas);
        root.setActive(true);
        std::vector<Object*> shown;
        for (Object* child : root.children()) {
            if (std::find(skip.begin(), skip.end(), child->name) != skip.end()) continue;
            child->setActive(true);
            shown.push_back(child);
        }
        return shown;
    }
    void expectClear(const std::vector<Placed>& controls, Vec2 window, bool eachOther) {
        const std::string at = std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
        for (const Placed& b : banners(window))
            for (const Placed& c : controls)
                EXPECT_FALSE(overlap(b.rect, c.rect))
                    << at << ": " << b.path << " " << describe(b.rect) << " covers " << c.path
                    << " " << describe(c.rect);
        for (const Placed& c : controls) {
            EXPECT_TRUE(c.rect.min.x >= kEdgeMargin && c.rect.min.y >= kEdgeMargin &&
                        c.rect.max.x <= window.x - kEdgeMargin &&
                        c.rect.max.y <= window.y - kEdgeMargin)
                << at << ": " << c.path << " " << describe(c.rect) << " leaves the window";
            if (!eachOther) continue;
            for (const Placed& d : controls) {
                if (&c >= &d) continue;
                EXPECT_FALSE(overlap(c.rect, d.rect))
                    << at << ": " << c.path << " " << describe(c.rect) << " and " << d.path << " "
                    << describe(d.rect) << " overlap";
            }
        }
    }
};

// Every text shown now fits its box at that window, in the language in use,
// shrunk no further than the text system allows.
void expectTextsFit(Engine& engine, TextSystem& fonts, Vec2 window) {
    const std::string at = std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
    for (const UiElement& e : layoutUi(engine, window)) {
        const Text* t = e.object->get<Text>();
        if (!t || t->shown().empty()) continue;
        const TextStyle style{t->fontSize * e.scale.y, t->bold, t->align};
        EXPECT_TRUE(fonts.fit(t->shown(), style, e.rect.size()).fits)
            << at << ": \"" << t->shown() << "\" does not fit " << e.object->path() << " "
            << describe(e.rect);
    }
}

struct InLanguage : Screens {
    explicit InLanguage(const std::string& code) { useLanguage(FURROW_SOURCE_CONTENT, code); }
    ~InLanguage() { setLanguage("en", {}); }
    TextSystem fonts{defaultFontPath(false), defaultFontPath(true)};
};

} // namespace

// German runs longest: in it as in English every text of every screen fits
// its box at every window shape.
TEST(Screens, EveryTextFitsItsBoxInEveryLanguage) {
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        InLanguage s(code);
        ASSERT_TRUE(s.fonts.usable()) << "the DejaVu fonts (fonts-dejavu-core) are needed";
        for (Vec2 window : kWindows)
            expectTextsFit(s.engine, s.fonts, window);
        s.engine.loadSceneNow("Menu");
        s.engine.frame(1.0 / 60.0);
        // The notices over every scene, with the long paths a player may have.
        addToast(s.engine).show(phrase("Screenshot saved to {}"),
                                {"/home/player/Pictures/Furrow/furrow-20261225-035958.png"});
        StoreNotice& notice = addStoreNotice(s.engine);
        notice.banner->setActive(true);
        notice.where->show(phrase("Store file: {}"),
                           {"/home/player/.local/share/furrow/progress.db"});
        for (Object* page : s.at("Canvas").children()) {
            for (Object* other : s.at("Canvas").children())
                other->setActive(other == page || other->name == "CoinBar");
            for (Vec2 window : kWindows)
                expectTextsFit(s.engine, s.fonts, window);
        }
    }
    for (int number : {1, 6, 17, 22}) {
        for (const char* code : {"en", "de"}) {
            SCOPED_TRACE(code);
            InLanguage s(code);
            GameManager& gm = s.level(number);
            s.showAll("Canvas_Game", {});
            s.showAll("Canvas_HUD", {});
            for (Object* panel : s.showAll("Canvas_Panels", {}))
                for (Object* child : panel->children())
                    child->setActive(true);
            for (FailReason why : {FailReason::TimeUp, FailReason::Cones, FailReason::Water,
                                   FailReason::Wrecked, FailReason::Herd, FailReason::Unknown}) {
                if (gm.failReason) gm.failReason->text = GameManager::reasonText(why);
                for (Vec2 window : kWindows)
                    expectTextsFit(s.engine, s.fonts, window);
            }
        }
    }
}

TEST(Screens, TheDrivingOverlayAndReadoutsKeepClearOfAdvertsAndOfEachOther) {
    for (int number : {1, 17}) {
        Screens s;
        s.level(number);
        s.showBanners();
        // The arms of the loader and the trolley take turns in one place; the
        // cover, the coin flash and the cone hit's red edges span the screen
        // on purpose; the engine-off notice shares the cone warning's place,
        // for no cone is hit while the engine is off.
        std::vector<Object*> objects = s.showAll("Canvas_Game", {"TrolleyArm"});
        for (Object* o : s.showAll("Canvas_HUD", {"BlackScene", "Img", "HitEdges", "EngineOff"}))
            objects.push_back(o);
        for (Vec2 window : kWindows)
            s.expectClear(s.laidOut(objects, window), window, true);
    }
}

// The truck and the bus show their health beside the readouts of the HUD.
TEST(Screens, AVehiclesHealthGaugeKeepsClearOfTheReadouts) {
    for (auto [number, gauge] : {std::pair{6, "Levels/Level6/Site/Depot/Truck/Gauge"},
                                 std::pair{12, "Levels/Level12/Site/Depot/Bus/Gauge"}}) {
        Screens s;
        s.level(number);
        s.showBanners();
        std::vector<Object*> objects =
            s.showAll("Canvas_HUD", {"BlackScene", "Img", "HitEdges", "EngineOff"});
        for (Object* o = &s.at(gauge); o; o = o->parent())
            o->setActive(true);
        for (Object* o : s.showAll(gauge, {}))
            objects.push_back(o);
        for (Vec2 window : kWindows)
            s.expectClear(s.laidOut(objects, window), window, true);
    }
}

TEST(Screens, NoAdvertCoversAPanelsButtons) {
    Screens s;
    s.level(1);
    s.showBanners();
    std::vector<Object*> buttons;
    for (Object* panel : s.showAll("Canvas_Panels", {})) {
        std::vector<Button*> found;
        panel->getAllInChildren(found);
        // Screens that open over each other (the controls over the
        // settings) are shown together here.
        for (Button* b : found) {
            for (Object* o = &b->object(); o != panel; o = o->parent())
                o->setActive(true);
            buttons.push_back(&b->object());
        }
    }
    ASSERT_FALSE(buttons.empty());
    for (Vec2 window : kWindows)
        s.expectClear(s.laidOut(buttons, window), window, false);
}

TEST(Screens, TheMenuPagesKeepTheirButtonsAndCoinsClearOfAdverts) {
    Screens s;
    s.engine.loadSceneNow("Menu");
    s.engine.frame(1.0 / 60.0);
    s.showBanners();
    for (const char* page : {"Canvas/MainMenu", "Canvas/TruckSelection", "Canvas/Mode_Selection",
                             "Canvas/Level_Selection", "Canvas/Level_Selection2", "Canvas/Setting",
                             "Canvas/Setting/Controls"}) {
        Object& shown = s.at(page);
        for (Object* other : s.at("Canvas").children())
            other->setActive(&shown == other || shown.isDescendantOf(*other) ||
                             other->name == "CoinBar");
        shown.setActive(true);
        std::vector<Button*> found;
        s.at(page).getAllInChildren(found);
        std::vector<Object*> controls{&s.at("Canvas/CoinBar")};
        for (Button* b : found)
            if (b->object().activeInHierarchy()) controls.push_back(&b->object());
        ASSERT_GT(controls.size(), 1u) << page;
        for (Vec2 window : kWindows)
            s.expectClear(s.laidOut(controls, window), window, false);
    }
}
