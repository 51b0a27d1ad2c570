/*
 * Drives the UI with made-up pointer events and key presses, and checks which controls answer.
 * Each test loads a scene from JSON text in which most controls call a Probe component on the
 * Controller object; the Probe's notes land in the journal, which is cleared after loading and
 * then compared with an expected list. Pushed pointer events wait until the next frame runs, so a
 * test decides whether a gesture shares one frame or is spread over several, and several tests
 * depend on that choice. Coordinates are those of a 1280x720 window, the default size the draw
 * list is collected for.
 */
#include "UiFixture.h"
#include "platform/Registry.h"

using namespace furrow;
using namespace furrow::test;

namespace {

using Kind = PointerEvent::Kind;
using Journal = std::vector<std::string>;

// Opens and closes a panel, as a screen controller does.
class Screens : public Component {
  public:
    // Filled from a path in the scene text, such as "Menu/Panel"; open and close use it directly,
    // so the scene has to name a panel.
    Handle<Object> panel;
    void open() { panel->setActive(true); }
    void close() { panel->setActive(false); }
    static void describe(ClassBuilder<Screens>& c) {
        // The names given here are the ones the scene text uses: "panel" as a field of the
        // component, "open" and "close" as the "op" of a button's onClick.
        c.field("panel", &Screens::panel).op("open", &Screens::open).op("close", &Screens::close);
    }
};

// Makes its button ignore touches in its start step, as a level's lock does.
class LockAtStart : public Component {
  public:
    // Works on the Button of its own object, which must already be there. Because the lock is set
    // only when the start step runs, a press handled before that step would still click.
    void start() override { object().get<Button>()->interactable = false; }
};

// The constructor of the static object below does the registering, so the class names are known
// before any test loads a scene that uses them.
struct Registered {
    Registered() {
        registerTestClasses();
        Registry::global().add<Screens>("Screens");
        Registry::global().add<LockAtStart>("LockAtStart");
    }
} registered;

class InputTest : public UiTest {};

// A button at a rect of the 1280x720 reference screen whose click notes its name.
std::string button(const std::string& name, Vec2 at, Vec2 size, const std::string& extra = "",
                   const std::string& image = "") {
    // The extra texts are spliced in behind an existing field, so each must be empty or begin with
    // a comma, as in `, "isBack": true`. The first goes into the Button, the second into the
    // Image. The coordinates come out with decimals, 150 as 150.000000, which JSON accepts.
    return R"({"name": ")" + name + R"(", "components": [
      {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "offset": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + R"(], "size": [)" +
           std::to_string(size.x) + ", " + std::to_string(size.y) + R"(]},
      {"type": "Image")" +
           image + R"(},
      {"type": "Button", "onClick": {"target": "Controller", "component": "Probe", "op": "named",
                                     "arg": "name"})" +
           extra + "}]}";
}

// Takes one or more objects already joined by commas. Controller is a root beside the Menu, so
// buttons find it by its bare name.
std::string scene(const std::string& children) {
    return R"([{"name": "Controller", "components": [{"type": "Probe"}]},
               {"name": "Menu", "components": [{"type": "Canvas"}], "children": [)" +
           children + "]}]";
}

// Lower covers 0 to 200 and Upper 100 to 300 on both axes, so (150, 150) lies on both and (20, 20)
// on Lower alone. Upper comes later among the children and is therefore on top.
TEST_F(InputTest, TheTopmostButtonTakesThePress) {
    struct Case {
        const char* name;
        std::string upperButton; // extra fields of the upper button
        std::string upperImage;  // extra fields of its image
        Vec2 at;
        Journal clicks;
        bool onUi;
    };
    // The cases separate two ways of not answering: a button that is not interactable still blocks
    // what is beneath it, while an image that takes no touches, or is not drawn, leaves the press
    // to the button below.
    const Case cases[] = {
        {"overlap goes to the upper one", "", "", {150, 150}, {"Controller.named Upper"}, true},
        {"outside the upper one", "", "", {20, 20}, {"Controller.named Lower"}, true},
        {"an untouchable upper button swallows it",
         R"(, "interactable": false)",
         "",
         {150, 150},
         {},
         true},
        {"an image that takes no touches lets it through",
         "",
         R"(, "raycastTarget": false)",
         {150, 150},
         {"Controller.named Lower"},
         true},
        {"an image that is not drawn takes no touches",
         "",
         R"(, "enabled": false)",
         {150, 150},
         {"Controller.named Lower"},
         true},
        {"nothing under the pointer", "", "", {900, 600}, {}, false},
    };
    for (const Case& c : cases) {
        load(scene(button("Lower", {0, 0}, {200, 200}) + "," +
                   button("Upper", {100, 100}, {200, 200}, c.upperButton, c.upperImage)));
        // Cleared after the load, which runs a frame of its own, so that only the tap is judged.
        journal().clear();
        tap(c.at);
        EXPECT_EQ(journal(), c.clicks) << c.name;
        // Asked after the release: the answer still tells where the tap went. It is true for the
        // swallowed press too, though nothing was clicked.
        EXPECT_EQ(ui.pointerOverUi(0), c.onUi) << c.name;
    }
}

TEST_F(InputTest, AButtonClicksOnlyOnAReleaseOverIt) {
    // Play has no image of its own. Its icon covers 120 to 180 on both axes, and the presses at
    // (150, 150) and the return to (140, 130) both land on it, so the button must answer for a hit
    // on its child.
    load(scene(R"({"name": "Play", "components": [
        {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "offset": [100, 100],
         "size": [200, 100]},
        {"type": "Button", "onClick": {"target": "Controller", "component": "Probe", "op": "named",
                                       "arg": "name"}}],
       "children": [{"name": "Icon", "components": [
        {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "offset": [20, 20],
         "size": [60, 60]}, {"type": "Image", "shape": "play"}]}]})"));
    Button& play = *find("Menu/Play").get<Button>();
    journal().clear();

    // A frame runs after each event here, so that the held state can be seen at every stage of the
    // gesture.
    push(Kind::Press, {150, 150});
    frames(1);
    EXPECT_TRUE(play.held);
    EXPECT_TRUE(journal().empty()) << "a press alone does not click";
    push(Kind::Drag, {600, 400});
    frames(1);
    EXPECT_FALSE(play.held) << "the pressed look goes when the pointer leaves";
    push(Kind::Release, {600, 400});
    frames(1);
    EXPECT_TRUE(journal().empty()) << "released elsewhere: no click";

    // Press, leaving and coming back are handled in order within a single frame; leaving must not
    // end the press for good, or the later release would not click.
    push(Kind::Press, {150, 150});
    push(Kind::Drag, {600, 400});
    push(Kind::Drag, {140, 130}); // back over it, on its icon
    frames(1);
    EXPECT_TRUE(play.held);
    push(Kind::Release, {140, 130});
    frames(1);
    EXPECT_FALSE(play.held);
    EXPECT_EQ(journal(), Journal{"Controller.named Play"});

    // A button that stops responding while held does not click.
    journal().clear();
    push(Kind::Press, {150, 150});
    frames(1);
    // Switched off between press and release, so the button has to be checked again at the release
    // and not only when it was pressed.
    play.interactable = false;
    push(Kind::Release, {150, 150});
    frames(1);
    EXPECT_TRUE(journal().empty());
}

TEST_F(InputTest, CanvasesThatComeAndGoTakeTouchesFromTheNextFrame) {
    // An overlay canvas, off at first, as a root before the menu's.
    load(scene(button("Lower", {0, 0}, {200, 200})).insert(1, R"(
      {"name": "Overlay", "active": false, "components": [{"type": "Canvas", "sortOrder": 1}],
       "children": [)" + button("Upper", {0, 0}, {200, 200}) + "]},"));
    auto clicked = [&] {
        journal().clear();
        tap({100, 100});
        return journal();
    };
    // The overlay is still inactive, so the menu's button gets the tap. Once active, its sort
    // order of 1 puts it above the menu, although it stands earlier among the roots.
    EXPECT_EQ(clicked(), Journal{"Controller.named Lower"});
    find("Overlay").setActive(true);
    EXPECT_EQ(clicked(), Journal{"Controller.named Upper"});
    // Only the Canvas component is switched off; the object stays active, and its button must stop
    // taking touches all the same.
    find("Overlay").get<Canvas>()->setEnabled(false);
    EXPECT_EQ(clicked(), Journal{"Controller.named Lower"});

    // A canvas made in play, with a panel over the buttons.
    Object& late = engine.createObject("Late");
    // Sorted above both other canvases. The panel carries an image but no button, so it takes the
    // tap and the journal stays empty.
    late.add<Canvas>().sortOrder = 2;
    engine.createObject("Panel", &late).add<Image>();
    EXPECT_EQ(clicked(), Journal{});
    engine.destroy(late);
    // A frame runs after the destroy before the next tap is sent.
    frames(1);
    EXPECT_EQ(clicked(), Journal{"Controller.named Lower"});
}

TEST_F(InputTest, PressesInOneFrameSeeTheScreenThatTheFirstOneOpened) {
    // Open and Close occupy the same 100x100 corner, and Close belongs to the panel that Open
    // shows. Which of them a press at (50, 50) reaches therefore depends on whether the panel is
    // up at that moment.
    load(R"([{"name": "Controller", "components": [{"type": "Probe"}]},
      {"name": "Menu", "components": [{"type": "Canvas"},
                                      {"type": "Screens", "panel": "Menu/Panel"}], "children": [
        {"name": "Open", "components": [
          {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "size": [100, 100]},
          {"type": "Button", "onClick": {"target": "Menu", "component": "Screens", "op": "open"}}]},
        {"name": "Panel", "active": false, "components": [{"type": "Image"}], "children": [
          {"name": "Close", "components": [
            {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "size": [100, 100]},
            {"type": "Button",
             "onClick": {"target": "Menu", "component": "Screens", "op": "close"}}]}]}]}])");
    // All three events are handled in one frame. The click opens the panel, and the last press
    // must already hit it: (500, 500) is empty before that.
    push(Kind::Press, {50, 50});
    push(Kind::Release, {50, 50});
    push(Kind::Press, {500, 500}); // on the panel that has just opened
    frames(1);
    EXPECT_TRUE(find("Menu/Panel").activeSelf());
    EXPECT_TRUE(ui.pointerOverUi(0));
    push(Kind::Release, {500, 500});
    // Had this press gone to Open instead, the panel would have stayed active.
    push(Kind::Press, {50, 50});
    push(Kind::Release, {50, 50});
    frames(1);
    EXPECT_FALSE(find("Menu/Panel").activeSelf()) << "the panel's own button closed it";
}

TEST_F(InputTest, AButtonSwitchedOnIsStartedBeforeAnyPressReachesIt) {
    struct Case {
        const char* how;
        bool byPress; // opened by a press earlier in the same frame, else between frames
    };
    for (Case c : {Case{"by a press in the same frame", true}, Case{"between frames", false}}) {
        SCOPED_TRACE(c.how);
        load(R"([{"name": "Controller", "components": [{"type": "Probe"}]},
          {"name": "Menu", "components": [{"type": "Canvas"},
                                          {"type": "Screens", "panel": "Menu/Page"}], "children": [
            {"name": "Open", "components": [
              {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "size": [100, 100]},
              {"type": "Button", "onClick": {"target": "Menu", "component": "Screens", "op": "open"}}]},
            {"name": "Page", "active": false, "children": [)" +
             button("Locked", {500, 500}, {100, 100}) + "]}]}]");
        // Added while the page is inactive, so the lock's start step is still to come when the
        // page is switched on.
        find("Menu/Page/Locked").add<LockAtStart>();
        journal().clear();
        // The opening press and release are only queued here; the tap below adds its own events
        // and runs the one frame that handles all four. In the other case the page is already
        // active when that frame begins, but the lock has not yet started.
        if (c.byPress) {
            push(Kind::Press, {50, 50});
            push(Kind::Release, {50, 50});
        } else {
            find("Menu/Page").setActive(true);
        }
        tap({550, 550});
        EXPECT_TRUE(find("Menu/Page").activeSelf());
        // An unlocked button would have noted "Controller.named Locked", so an empty journal shows
        // that the start step came before the press.
        EXPECT_EQ(journal(), Journal{}) << "the locked button answered";
    }
}

TEST_F(InputTest, SliderValueFollowsADragAlongItsTrack) {
    // The value is the share of the track up to the pointer, scaled to the range and held within
    // it. A press at x 200 gives (200 - 100) / 400 = 0.25; on a range of 10 to 20, x 400 gives 10
    // + 0.75 * 10 = 17.5. With whole numbers, x 236 gives 3.4 of 10, which becomes 3. Vertically,
    // y 400 gives (500 - 400) / 400 = 0.25.
    struct Case {
        const char* fields;
        std::vector<std::pair<Kind, Vec2>> gesture;
        float value;
        // Tells whether there was any call at all, not how many. The drag to x -50 ends at 0 but
        // still notifies, as the press had first moved the value to 0.25.
        bool notified; // onValueChanged was called
        bool vertical = false;
    };
    // The track spans x 100..500 (y 300..340); when vertical, y 500..100 upwards.
    const Case cases[] = {
        {R"("minValue": 0, "maxValue": 1)", {{Kind::Press, {200, 320}}}, 0.25f, true},
        {R"("minValue": 0, "maxValue": 1)",
         {{Kind::Press, {200, 320}}, {Kind::Drag, {900, 10}}},
         1.0f,
         true},
        {R"("minValue": 0, "maxValue": 1)",
         {{Kind::Press, {200, 320}}, {Kind::Drag, {-50, 320}}, {Kind::Release, {-50, 320}}},
         0.0f,
         true},
        {R"("minValue": 0, "maxValue": 10, "wholeNumbers": true)",
         {{Kind::Press, {236, 320}}},
         3.0f,
         true},
        {R"("minValue": 10, "maxValue": 20)",
         {{Kind::Press, {200, 320}}, {Kind::Drag, {400, 320}}},
         17.5f,
         true},
        {R"("minValue": 0, "maxValue": 1, "interactable": false, "value": 0.5)",
         {{Kind::Press, {200, 320}}, {Kind::Drag, {400, 320}}},
         0.5f,
         false},
        {R"("minValue": 0, "maxValue": 1, "vertical": true)",
         {{Kind::Press, {300, 400}}},
         0.25f,
         true,
         true},
        // A press beside the track never takes hold of it.
        {R"("minValue": 0, "maxValue": 1)",
         {{Kind::Press, {900, 320}}, {Kind::Drag, {300, 320}}},
         0.0f,
         false},
    };
    for (const Case& c : cases) {
        // Each text holds the offset and then the size field, since it is spliced in right after
        // `"offset": `.
        std::string rect =
            c.vertical ? R"([280, 100], "size": [40, 400])" : R"([100, 300], "size": [400, 40])";
        load(R"([{"name": "Controller", "components": [{"type": "Probe"}]},
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Slider", "components": [
              {"type": "Rect", "anchor": "top-left", "pivot": [0, 0], "offset": )" +
             rect + R"(},
              {"type": "Image"},
              {"type": "Slider", "fillRect": "./Fill", )" +
             c.fields + R"(,
               "onValueChanged": {"target": "Controller", "component": "Probe", "op": "ping"}}],
             "children": [{"name": "Fill", "components": [{"type": "Image"}]}]}]}])");
        journal().clear();
        // The whole gesture goes into one frame, so the value checked is the one after its last
        // event.
        for (auto [kind, at] : c.gesture)
            push(kind, at);
        frames(1);
        Slider& s = *find("Hud/Slider").get<Slider>();
        EXPECT_FLOAT_EQ(s.value(), c.value) << c.fields;
        EXPECT_EQ(!journal().empty(), c.notified) << c.fields;

        // The fill spans the track up to the value.
        std::vector<UiDrawItem> items = draw();
        // The track's image is drawn first and the fill, its child, second; the checks below take
        // the fill by that position.
        ASSERT_EQ(items.size(), 2u);
        Vec2 fill = items[1].max - items[1].min;
        // Both tracks are 400 long. At 17.5 on a range of 10 to 20 the normalized value is 0.75,
        // so the fill must be 300 long.
        EXPECT_NEAR((c.vertical ? fill.y : fill.x) / 400.0f, s.normalizedValue(), 1e-5f)
            << c.fields;
        if (c.vertical) {
            EXPECT_FLOAT_EQ(items[1].max.y, 500.0f) << "it rises from the bottom";
        }
    }
}

TEST_F(InputTest, PointerControlsFollowEachFingerDownAndUp) {
    std::string pedal = R"({"name": "%", "components": [
      {"type": "Rect", "anchor": "bottom-right", "pivot": [1, 1], "offset": [@, -20],
       "size": [150, 150]},
      {"type": "Image"},
      {"type": "PointerControl",
       "onDown": {"target": "Controller", "component": "Probe", "op": "named", "arg": "name"},
       "onUp": {"target": "Controller", "component": "Probe", "op": "touched", "arg": "object"}}]})";
    // Fills the two marks of the pedal text: % becomes the name and @ the x offset from the right
    // edge. Gas then covers x 1110 to 1260 and Brake x 930 to 1080, both y 550 to 700.
    auto make = [&](const std::string& name, const std::string& x) {
        std::string s = pedal;
        s.replace(s.find('%'), 1, name);
        s.replace(s.find('@'), 1, x);
        return s;
    };
    load(scene(make("Gas", "-20") + "," + make("Brake", "-200")));
    journal().clear();
    push(Kind::Press, {1180, 620}, 1); // first finger on the gas
    frames(1);
    push(Kind::Press, {1000, 620}, 2); // second finger on the brake
    push(Kind::Drag, {700, 300}, 1);   // the first slides off: still held
    frames(1);
    // Unlike a Button, which loses its held look when the pointer leaves, a PointerControl stays
    // held until its own finger lifts.
    EXPECT_TRUE(find("Menu/Gas").get<PointerControl>()->held);
    for (const UiDrawItem& pedal : draw())
        EXPECT_EQ(pedal.color, Vec4(0.7f, 0.7f, 0.7f, 1.0f)) << "both pedals look pressed";
    // Released far from the pedal, yet Gas gets its onUp: the release belongs to the control that
    // the finger pressed, not to what lies beneath it now.
    push(Kind::Release, {700, 300}, 1);
    frames(1);
    push(Kind::Release, {1000, 620}, 2);
    frames(1);
    EXPECT_EQ(journal(), (Journal{"Controller.named Gas", "Controller.named Brake",
                                  "Controller.touched Gas", "Controller.touched Brake"}));
    EXPECT_TRUE(ui.pointerOverUi(1)) << "the release of a press on the UI stays on the UI";
    EXPECT_FALSE(pointerOverUi(3));
    // Asks about a point on the screen rather than a pointer, so it needs no event.
    EXPECT_TRUE(ui.uiAt({1180, 620}));
    EXPECT_FALSE(ui.uiAt({640, 360}));
}

TEST_F(InputTest, ArrowsEnterAndEscapeReachTheSameButtons) {
    load(R"([{"name": "Controller", "components": [{"type": "Probe"}]},
      {"name": "Menu", "components": [{"type": "Canvas"}, {"type": "Screens", "panel": "Menu/Exit"}],
       "children": [)" +
         button("One", {100, 100}, {100, 80}) + "," + button("Two", {300, 100}, {100, 80}) + "," +
         button("Three", {500, 110}, {100, 80}) + "," + button("Below", {300, 400}, {100, 80}) +
         "," + button("Back", {20, 600}, {100, 80}, R"(, "isBack": true)") + "," +
         R"({"name": "Exit", "active": false, "components": [{"type": "Image"}], "children": [)" +
         button("Yes", {400, 300}, {100, 80}) + "," +
         button("No", {700, 300}, {100, 80}, R"(, "isBack": true, "isDefault": true)") +
         R"(]}]},
      {"name": "Hud", "components": [{"type": "Canvas", "navigation": false}], "children": [)" +
         button("Pause", {1180, 20}, {80, 80}) + "]}]");
    // Gives "none" when there is no focus, so that the checks can compare plain names.
    auto focusName = [&] { return ui.focused() ? ui.focused()->object().name : "none"; };
    journal().clear();

    EXPECT_EQ(focusName(), "none");
    key("right");
    EXPECT_EQ(focusName(), "One") << "the first key shows the focus at the top left";
    key("right");
    EXPECT_EQ(focusName(), "Two");
    key("pad_dpright");
    EXPECT_EQ(focusName(), "Three");
    key("right");
    EXPECT_EQ(focusName(), "Three") << "nothing further that way; the HUD takes no focus";
    // From Three at the right end of the row, down finds Below, although that lies further left.
    key("down");
    EXPECT_EQ(focusName(), "Below");
    key("left");
    EXPECT_EQ(focusName(), "Back");
    // Being in line counts for more than being near: the centre of Below is 200 higher but 280 to
    // the side, that of One 500 higher and only 80 to the side, and One is chosen.
    key("up");
    EXPECT_EQ(focusName(), "One");

    std::vector<UiDrawItem> items = draw();
    // The ring is recognised by its colour. It stands 6 outside the button on every side, so One
    // at (100, 100) to (200, 180) gives (94, 94) to (206, 186).
    auto glow = std::find_if(items.begin(), items.end(), [](const UiDrawItem& i) {
        return i.color == Vec4(1.0f, 0.84f, 0.29f, 0.95f);
    });
    ASSERT_NE(glow, items.end()) << "the focus is drawn";
    EXPECT_EQ(glow->min, Vec2(94, 94));
    EXPECT_EQ(glow->max, Vec2(206, 186));

    key("enter");
    EXPECT_EQ(journal(), Journal{"Controller.named One"});

    // A panel over the screen: its main button takes the focus as it opens,
    // and the keys reach only its buttons.
    find("Menu/Exit").setActive(true);
    frames(1);
    // No is chosen over Yes, which comes first, because it is marked as the default.
    EXPECT_EQ(focusName(), "No");
    items = draw();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const UiDrawItem& i) {
        return i.color == Vec4(1.0f, 0.84f, 0.29f, 0.95f) && i.min == Vec2(694, 294);
    })) << "the focus ring shows on it before any key";
    journal().clear();
    key("enter");
    EXPECT_EQ(journal(), Journal{"Controller.named No"}) << "covered: the panel's default instead";
    // Back lies lower on the screen but is covered by the panel, so the focus has nowhere to go.
    key("down");
    EXPECT_EQ(focusName(), "No");
    key("left");
    EXPECT_EQ(focusName(), "Yes");
    journal().clear();
    // Yes has the focus, but escape ignores it and clicks a button marked isBack. Both Back and No
    // are, and the one on the open panel wins.
    key("escape");
    EXPECT_EQ(journal(), Journal{"Controller.named No"}) << "the topmost back button";
    find("Menu/Exit").setActive(false);
    journal().clear();
    // With the panel closed, the same request reaches the screen's own back button.
    key("pad_b");
    EXPECT_EQ(journal(), Journal{"Controller.named Back"});
    journal().clear();
    engine.input().rebind(actions::Pause, "p");
    key("p");
    EXPECT_EQ(journal(), Journal{"Controller.named Back"}) << "the pause keys go back too";

    // While a screen waits for a key to bind, the keys are that screen's.
    journal().clear();
    engine.input().keysTaken = true;
    // These three keys would otherwise go back, click or move the focus.
    for (const char* k : {"escape", "enter", "down"})
        key(k);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(focusName(), "none");
    engine.input().keysTaken = false;

    // A pointer press takes the focus away, until a screen opens again.
    key("down");
    EXPECT_NE(focusName(), "none");
    // No button lies at this point; a press on empty space is enough to drop the focus.
    tap({640, 700});
    EXPECT_EQ(focusName(), "none");
    frames(3);
    EXPECT_EQ(focusName(), "none") << "the same screen does not take the focus back";
    // Opening the panel again counts as a new screen, so its default button takes the focus as it
    // did the first time.
    find("Menu/Exit").setActive(true);
    frames(1);
    EXPECT_EQ(focusName(), "No");
}

} // namespace
