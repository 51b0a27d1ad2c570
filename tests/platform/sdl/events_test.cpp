/*
 * Feeds hand-made SDL events to an EventPump and checks both what they change in Input and which
 * WindowRequests come back. The fixture opens a hidden window, ties the pump to it and to one
 * Input, and wraps the common kinds of event in small helpers, so a test reads as a sequence of
 * key, mouse, finger and gamepad moves. Input gathers state over that sequence, so the order of
 * the sends matters. Where no window can be opened the fixture's tests skip; the key name test
 * needs none.
 */
#include "platform/sdl/Events.h"
#include "platform/sdl/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace furrow;

namespace {

class EventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowSettings settings;
        settings.hidden = true;
        std::string error;
        window = Window::open(settings, error);
        // Skipping returns from here with the pump and perhaps the window still null. TearDown
        // runs all the same, and resetting a null pointer does nothing.
        if (!window) GTEST_SKIP() << "no window can be opened here: " << error;
        pump = std::make_unique<EventPump>(*window, input);
        scale = window->pixelsPerUnit();
    }
    // The pump was given the window by reference, so it has to go while the window still exists.
    void TearDown() override {
        pump.reset();
        window.reset();
    }

    // Starts from empty requests, so the result holds what this one event asked for and nothing
    // from earlier ones.
    WindowRequests send(const SDL_Event& e) {
        WindowRequests r;
        pump->handle(e, r);
        return r;
    }
    // The scancode is looked up from the key code in the current layout, because the pump's naming
    // takes both the place of a key and its meaning.
    WindowRequests key(SDL_Keycode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        e.key.repeat = repeat ? 1 : 0;
        return send(e);
    }
    // The last argument is the device: 0 serves as an ordinary mouse, while SDL_TOUCH_MOUSEID
    // marks the mouse events SDL makes out of touches.
    void mouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    // The relative movement in the event stays zero, so a drag's delta has to come from the
    // difference of positions.
    void mouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        send(e);
    }
    // Positions and movements are fractions of the window from 0 to 1, as SDL sends them for
    // touches, and not pixels as the tests later expect them from Input.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.dx = dx;
        e.tfinger.dy = dy;
        send(e);
    }
    // Here the first argument names the axis, not the gamepad, whose id stays 0. Sticks run from
    // -32768 to 32767, triggers from 0 to 32767.
    void axis(Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        send(e);
    }
    void button(Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = which;
        send(e);
    }

    // Declared before the pump that writes to it, so it is also destroyed after it.
    Input input;
    std::unique_ptr<Window> window;
    std::unique_ptr<EventPump> pump;
    // Mouse events arrive in window units and Input holds pixels; this is the factor between them,
    // which differs from 1 on a high-density display.
    Vec2 scale{1.0f};
};

TEST(KeyNamesTest, NameTheKeysTheGameReads) {
    struct Case {
        // The physical key, called after the US layout; the field after it is what the player's
        // layout makes of that key.
        SDL_Scancode place;
        SDL_Keycode key;
        const char* name;
    };
    // Letters are named by place, so the controls keep their shape under the hand on other
    // layouts. Keys may share a name, as the two Enter keys do, and a key the game has no name for
    // gives an empty string.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, "a"},
        {SDL_SCANCODE_Z, SDLK_z, "z"},
        {SDL_SCANCODE_7, SDLK_7, "7"},
        {SDL_SCANCODE_0, SDLK_0, "0"},
        {SDL_SCANCODE_UP, SDLK_UP, "up"},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, "space"},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "escape"},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, "enter"},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "enter"},
        {SDL_SCANCODE_F3, SDLK_F3, "f3"},
        {SDL_SCANCODE_F12, SDLK_F12, "f12"},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, "shift"},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, ""},
        // AZERTY: the keys where a US keyboard has W, A and Q say Z, Q and A.
        {SDL_SCANCODE_W, SDLK_z, "w"},
        {SDL_SCANCODE_A, SDLK_q, "a"},
        {SDL_SCANCODE_Q, SDLK_a, "q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventPump::keyName(c.place, c.key), c.name) << c.name;
        // Scripts may hold every key the window can name, and only those.
        EXPECT_EQ(Input::isKeyName(c.name), *c.name != '\0') << c.name;
    }
    // Names match exactly: an upper-case letter or a trailing blank is enough to miss, and f0 and
    // f13 lie just outside the function keys.
    for (const char* unknown : {"F99", "f13", "f0", "A", "Up", "enter ", "printscreen"})
        EXPECT_FALSE(Input::isKeyName(unknown)) << unknown;
    // Walks SDL's own list of buttons, so one that SDL names and Input does not know fails here.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
        ASSERT_TRUE(name) << b;
        EXPECT_TRUE(Input::isKeyName(std::string("pad_") + name)) << name;
    }
}

TEST_F(EventsTest, KeysReachInputAndFunctionKeysAskTheLoop) {
    key(SDLK_w, true);
    EXPECT_TRUE(input.key("w"));
    EXPECT_TRUE(input.keyPressed("w"));
    // Ends the frame in which w went down but leaves it held, so that the repeat has to be told
    // apart from a new press.
    input.endFrame();
    key(SDLK_w, true, true); // the keyboard's repeat
    EXPECT_FALSE(input.keyPressed("w"));
    key(SDLK_w, false);
    EXPECT_TRUE(input.keyReleased("w"));

    EXPECT_TRUE(key(SDLK_F11, true).toggleFullscreen);
    EXPECT_TRUE(key(SDLK_F12, true).screenshot);
    EXPECT_TRUE(key(SDLK_F3, true).toggleOverlay);
    // F3 is still down from the press before. If repeats counted, holding the key would switch the
    // overlay on and off.
    EXPECT_FALSE(key(SDLK_F3, true, true).toggleOverlay);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(send(quit).quit);
}

TEST_F(EventsTest, APrimaryButtonDragIsOnePressDragsAndARelease) {
    mouseMove(100, 100);
    mouseButton(SDL_BUTTON_LEFT, true, 100, 100);
    mouseMove(110, 95);
    mouseMove(130, 90);
    mouseButton(SDL_BUTTON_LEFT, false, 130, 90);
    mouseMove(140, 90); // not held: no drag
    const auto& events = input.pointerEvents();
    // One press, two drags and one release; the moves before and after the button was held add
    // nothing.
    ASSERT_EQ(events.size(), 4u);
    using K = PointerEvent::Kind;
    EXPECT_EQ(events[0].kind, K::Press);
    EXPECT_EQ(events[0].position, Vec2(100, 100) * scale);
    EXPECT_EQ(events[1].kind, K::Drag);
    // Each delta starts at the previous position: (100, 100) to (110, 95) is (10, -5), and on to
    // (130, 90) is (20, -5), not the (30, -10) since the press.
    EXPECT_EQ(events[1].delta, Vec2(10, -5) * scale);
    EXPECT_EQ(events[2].delta, Vec2(20, -5) * scale);
    EXPECT_EQ(events[3].kind, K::Release);
    // The mouse is pointer 0; fingers are numbered from 1.
    for (const PointerEvent& e : events)
        EXPECT_EQ(e.pointer, 0);
    EXPECT_FALSE(input.pointerHeld(0));
    EXPECT_GT(input.axis("Mouse X"), 0.0f);

    mouseButton(SDL_BUTTON_RIGHT, true, 140, 90);
    // Input counts buttons from 0 with the right one as 1, whereas SDL numbers the right button 3.
    EXPECT_TRUE(input.mouseButton(1));
    EXPECT_EQ(input.pointerEvents().size(), 4u) << "only the primary button makes pointer events";
}

TEST_F(EventsTest, FingersBecomeTouchesAndPointersOfTheirOwn) {
    const Vec2 size = window->pixelSize();
    // SDL's finger ids can be any number, so they are mapped to small pointer numbers in order of
    // arrival: 501 becomes 1 and 502 becomes 2.
    finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 502, 0.25f, 0.25f);
    finger(SDL_FINGERMOTION, 501, 0.6f, 0.5f, 0.05f, 0.0f);
    finger(SDL_FINGERMOTION, 501, 0.6f, 0.5f, 0.05f, 0.0f);
    mouseButton(SDL_BUTTON_LEFT, true, 5, 5, SDL_TOUCH_MOUSEID); // SDL's mouse copy of a finger
    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 4u) << "the mouse copy of a finger makes no event";
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Press);
    EXPECT_EQ(events[0].pointer, 1);
    EXPECT_EQ(events[0].position, size * 0.5f);
    EXPECT_EQ(events[1].pointer, 2);
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Drag);
    EXPECT_EQ(events[2].pointer, 1);
    EXPECT_TRUE(input.phone);
    EXPECT_FALSE(input.mouseButton(0));

    // The frame's touches, in the order they came, with the frame's movement.
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].id, 1);
    // The two moves of 0.05 add up to 0.1 of the width in the frame's touch, although each made a
    // drag event of its own.
    EXPECT_NEAR(input.touches()[0].delta.x, 0.1f * size.x, 1e-3f);
    EXPECT_NEAR(input.touches()[0].position.x, 0.6f * size.x, 1e-3f);
    pump->poll(); // the next frame: no movement yet
    EXPECT_EQ(input.touches()[0].delta, Vec2(0.0f));

    finger(SDL_FINGERUP, 501, 0.6f, 0.5f);
    EXPECT_EQ(input.pointerEvents().back().kind, PointerEvent::Kind::Release);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].id, 2);
    // Finger 502 still holds number 2, so the new finger gets the 1 that 501 gave back.
    finger(SDL_FINGERDOWN, 503, 0.9f, 0.9f);
    EXPECT_EQ(input.pointerEvents().back().pointer, 1) << "a freed pointer number is used again";
}

TEST_F(EventsTest, GamepadDrivesTheAxesAndWorksTheMenus) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(input.axis("Steer"), 1.0f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -2000); // inside the dead zone
    EXPECT_FLOAT_EQ(input.axis("Steer"), 0.0f);
    // The range is lopsided: dividing by 32767 would give about -1.00003, so the result has to be
    // brought to exactly -1.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_FLOAT_EQ(input.axis("Steer"), -1.0f);
    // 16384 of 32767 is 0.50002, well within the tolerance.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384);
    EXPECT_NEAR(input.axis("Throttle"), 0.5f, 1e-3f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_FLOAT_EQ(input.axis("Brake"), 1.0f);

    struct Case {
        Uint8 button;
        const char* key;
    };
    // A is listed twice because one press sets two names: enter, which works the menus, and pad_a,
    // the button's own. Each round ends with the release, so no key is left held for the next.
    for (Case c :
         {Case{SDL_CONTROLLER_BUTTON_A, "enter"}, Case{SDL_CONTROLLER_BUTTON_B, "escape"},
          Case{SDL_CONTROLLER_BUTTON_START, "pad_start"},
          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"}, Case{SDL_CONTROLLER_BUTTON_A, "pad_a"},
          Case{SDL_CONTROLLER_BUTTON_Y, "pad_y"}}) {
        button(c.button, true);
        EXPECT_TRUE(input.key(c.key)) << c.key;
        button(c.button, false);
        EXPECT_FALSE(input.key(c.key)) << c.key;
    }
    // Nothing is bound in this test, so the actions are reached through the default bindings.
    button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(input.actionPressed(actions::Recover)) << "Y recovers unless rebound";
    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(input.actionPressed(actions::Pause)) << "Start pauses unless rebound";
}

TEST_F(EventsTest, KeysAreShownByTheNamesOfTheKeyboardLayout) {
    // SDL's names where they differ from the fixed ones that stand in without a window.
    EXPECT_EQ(keyLabel("shift"), "Left Shift");
    EXPECT_EQ(keyLabel("enter"), "Return");
    EXPECT_EQ(keyLabel("w"), "W");
    EXPECT_EQ(keyLabel("f12"), "F12");
    EXPECT_EQ(keyLabel("pad_start"), "Pad Start");
    // The fixed names come back once the pump is gone. TearDown resets the pointer again, which
    // does nothing when it is null.
    pump.reset();
    EXPECT_EQ(keyLabel("shift"), "Shift") << "the pump's naming goes with it";
}

TEST_F(EventsTest, TheWindowsOwnKeysFollowTheirBindings) {
    EXPECT_TRUE(key(SDLK_F12, true).screenshot);
    // Released first, so the next F12 is a new press and only the changed binding can explain why
    // it asks for nothing.
    key(SDLK_F12, false);
    // The new list replaces the old one and does not add to it: F12 stops working as soon as p is
    // bound.
    input.bind(actions::Screenshot, {"p"});
    EXPECT_FALSE(key(SDLK_F12, true).screenshot);
    key(SDLK_F12, false);
    EXPECT_TRUE(key(SDLK_p, true).screenshot);
    EXPECT_FALSE(key(SDLK_p, false).screenshot);
}

TEST_F(EventsTest, ThePlayersGamepadMappingsAreAddedFromTheConfigFolder) {
    test::TempFolder config;
    // Points the config folder at an empty one, so the mappings of whoever runs the test play no
    // part. Declared after the folder, it is destroyed before it.
    test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_EQ(gamepadMappingsFile(), config.path() / "furrow" / "gamecontrollerdb.txt");
    EXPECT_EQ(loadGamepadMappings(gamepadMappingsFile()), 0) << "no file, nothing added";

    std::filesystem::create_directories(gamepadMappingsFile().parent_path());
    const char* guid = "03000000f0f000000b0a000011010000";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded. The comment line is not counted, and SDL takes a mapping only if its
    // platform field names the running system.
    std::ofstream(gamepadMappingsFile())
        << "# a pad of the player's own\n"
        << guid << ",Furrow Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    EXPECT_EQ(loadGamepadMappings(gamepadMappingsFile()), 1);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Furrow Test Pad"), std::string::npos);
    // SDL returns a newly allocated string that the caller has to free.
    SDL_free(mapping);
}

TEST_F(EventsTest, LosingTheFocusLetsGoOfEverything) {
    int changes = 0;
    window->onFocusChanged = [&](bool) { ++changes; };
    // Holds one thing of each kind: a key, the mouse as pointer 0 and a finger as pointer 1.
    key(SDLK_UP, true);
    mouseButton(SDL_BUTTON_LEFT, true, 10, 10);
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Releases made while another window has the focus may not arrive here, so anything still held
    // now could stay stuck.
    send(lost);
    EXPECT_FALSE(window->focused());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(input.key("up"));
    EXPECT_FALSE(input.mouseButton(0));
    EXPECT_FALSE(input.pointerHeld(0));
    EXPECT_FALSE(input.pointerHeld(1));
    EXPECT_TRUE(input.touches().empty());
    // The copy keeps the event type; only the kind of window event changes.
    SDL_Event gained = lost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    send(gained);
    EXPECT_TRUE(window->focused());
    EXPECT_EQ(changes, 2);
}

} // namespace
