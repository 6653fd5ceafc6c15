/*
 * Checks which keys controller events put into the game's queue. Most tests hand made-up events
 * straight to handle(), which needs no open pad for them; the last two attach a virtual
 * controller, so that opening, closing and the events themselves go through SDL. The queue
 * outlives a single test, so the fixture empties it first, and SDL is started and quit around each
 * test. A test's GamePads is a local, destroyed before TearDown quits SDL.
 */
#include "hosts/sdl/game_pads.h"
#include "machine/input.h"

#include <SDL.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string up = extended_key(scan_up);
const std::string down = extended_key(scan_down);
const std::string left = extended_key(scan_left);
const std::string right = extended_key(scan_right);

// As far as the left stick goes along an axis.
constexpr Sint16 full = SDL_JOYSTICK_AXIS_MAX;

// SDL started as the window starts it, on the dummy video driver, which needs no display.
class GamePadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before SDL_Init, which reads it; the 1 replaces a driver that the environment
        // already names.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Throws away keys that an earlier test in the same process may have left.
        keys_read();
    }
    void TearDown() override { SDL_Quit(); }

    // With no backend attached, the queue holds only what was delivered to it.
    static std::vector<std::string> keys_read() {
        // Reading takes the keys out, so a second call returns only what has come since. An empty
        // string from poll_key ends the loop.
        std::vector<std::string> keys;
        for (std::string key = poll_key(); !key.empty(); key = poll_key()) keys.push_back(key);
        return keys;
    }
};

SDL_Event button(Uint8 button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.button = button;
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The parameter cannot be called `button`, since that would hide the function called here.
SDL_Event release(Uint8 button_released) {
    return button(button_released, SDL_CONTROLLERBUTTONUP);
}

// `travel` is a share of the full way, from -1 to 1, cut to a whole number: 0.7 gives 22936 of
// 32767. -1.0 gives -32767, one short of the lowest Sint16.
SDL_Event stick(Uint8 axis, double travel, SDL_JoystickID pad = 0) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = axis;
    event.caxis.value = static_cast<Sint16>(travel * full);
    return event;
}

SDL_Event stick_x(double travel, SDL_JoystickID pad = 0) {
    return stick(SDL_CONTROLLER_AXIS_LEFTX, travel, pad);
}

SDL_Event stick_y(double travel) {
    return stick(SDL_CONTROLLER_AXIS_LEFTY, travel);
}

SDL_Event of_type(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The events go in order to one GamePads, and the keys must come out exactly as listed.
struct PadCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> keys;
};

TEST_F(GamePadsTest, QueuesWhatEachButtonAndStickMovementGives) {
    // Together the stick cases fence in two thresholds. A push counts somewhere above 0.5 and by
    // 0.7, and it ends somewhere below 0.4 and by 0.2, so 0.7, 1.0, 0.4, 0.8 is a single push.
    // Crossing the centre ends a push too: after -0.9, a move to 0.4 is too short to give right
    // but lets the next -0.9 give left again.
    const PadCase cases[] = {
        {"d-pad up", {button(SDL_CONTROLLER_BUTTON_DPAD_UP)}, {up}},
        {"d-pad down", {button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, {down}},
        {"d-pad left", {button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, {left}},
        {"d-pad right", {button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, {right}},
        {"A", {button(SDL_CONTROLLER_BUTTON_A)}, {"\r"}},
        {"Start", {button(SDL_CONTROLLER_BUTTON_START)}, {"\r"}},
        {"B", {button(SDL_CONTROLLER_BUTTON_B)}, {" "}},
        {"X", {button(SDL_CONTROLLER_BUTTON_X)}, {" "}},
        {"Y", {button(SDL_CONTROLLER_BUTTON_Y)}, {" "}},
        {"a button that means nothing to the game",
         {button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
         {}},
        {"a press and its release",
         {button(SDL_CONTROLLER_BUTTON_A), release(SDL_CONTROLLER_BUTTON_A)},
         {"\r"}},
        {"releases alone",
         {release(SDL_CONTROLLER_BUTTON_DPAD_UP), release(SDL_CONTROLLER_BUTTON_B)},
         {}},
        {"buttons in the order pressed",
         {button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), release(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
          button(SDL_CONTROLLER_BUTTON_Y), button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
         {left, " ", down}},
        {"stick pushed left", {stick_x(-0.2), stick_x(-0.5), stick_x(-0.7)}, {left}},
        {"stick pushed right", {stick_x(0.7)}, {right}},
        {"stick pushed up", {stick_y(-0.7)}, {up}},
        {"stick pushed down", {stick_y(0.7)}, {down}},
        {"stick pushed all the way to the low end", {stick_x(-1.0)}, {left}},
        {"stick moved only halfway", {stick_x(0.5), stick_x(-0.5), stick_y(0.5)}, {}},
        {"stick held and wavering",
         {stick_x(0.7), stick_x(1.0), stick_x(0.4), stick_x(0.8)},
         {right}},
        {"stick let go near the centre and pushed again",
         {stick_x(0.7), stick_x(0.2), stick_x(0.7)},
         {right, right}},
        {"stick swung straight across", {stick_x(-0.9), stick_x(0.9)}, {left, right}},
        {"stick swung across, halfway", {stick_x(-0.9), stick_x(0.4), stick_x(-0.9)}, {left, left}},
        {"stick pushed into a corner", {stick_x(0.7), stick_y(-0.7)}, {right, up}},
        {"two pads' sticks", {stick_x(0.7, 1), stick_x(0.7, 2)}, {right, right}},
        {"the right stick", {stick(SDL_CONTROLLER_AXIS_RIGHTX, 1.0)}, {}},
        {"a trigger", {stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0)}, {}},
        {"a controller plugged in that is no longer there",
         {of_type(SDL_CONTROLLERDEVICEADDED)},
         {}},
        {"a joystick's own events", {of_type(SDL_JOYBUTTONDOWN), of_type(SDL_JOYHATMOTION)}, {}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for each case, so that a stick left pushed in one does not swallow a key in
        // the next.
        GamePads pads;
        // True is expected even where no key comes: a release or a joystick's own event is still
        // the pads' to take.
        for (const SDL_Event& event : c.events) EXPECT_TRUE(pads.handle(event));
        // This also empties the queue for the next case.
        EXPECT_EQ(keys_read(), c.keys);
    }
}

TEST_F(GamePadsTest, LeavesOtherEventsToTheWindow) {
    GamePads pads;
    // SDL_FINGERDOWN is the first type past the range that handle() claims, so it checks the upper
    // edge.
    for (Uint32 type : {SDL_KEYDOWN, SDL_TEXTINPUT, SDL_WINDOWEVENT, SDL_QUIT, SDL_FINGERDOWN})
        EXPECT_FALSE(pads.handle(of_type(type))) << type;
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
}

TEST_F(GamePadsTest, GiveNoKeysWhileARecordingPlays) {
    GamePads pads;
    // The event is still claimed, only its key is held back.
    EXPECT_TRUE(pads.handle(button(SDL_CONTROLLER_BUTTON_A), false));
    EXPECT_TRUE(pads.handle(button(SDL_CONTROLLER_BUTTON_DPAD_UP), false));
    EXPECT_EQ(keys_read(), std::vector<std::string>{});
}

// Hands the pads every event SDL has at hand, as the window reads them.
void handle_events(GamePads& pads) {
    // Polling also makes SDL update its joysticks, so a state set on a virtual pad becomes an
    // event only here.
    SDL_Event event;
    while (SDL_PollEvent(&event)) pads.handle(event);
}

// Has as many axes and buttons as SDL's controller numbering, so that the tests can set them by
// the SDL_CONTROLLER_ constants. Returns a device index, negative on failure.
int attach_virtual_pad() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, 0);
}

TEST_F(GamePadsTest, PlaysWithAControllerPluggedInAtTheStartUntilItIsPulledOut) {
    const int index = attach_virtual_pad();
    ASSERT_GE(index, 0) << SDL_GetError();
    // Taken while the controller is attached: the index is only a place in the device list, while
    // the id can still be asked about after the detach.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    GamePads pads;
    pads.open();
    // SDL finds only opened controllers this way, so a result that is not null shows that open()
    // did its work.
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(id);
    ASSERT_NE(controller, nullptr);

    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    // The event announcing the controller is read here as well and opens it a second time.
    handle_events(pads);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_RELEASED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -full);
    handle_events(pads);
    EXPECT_EQ(keys_read(), (std::vector<std::string>{up, left}));

    // SDL announced the controller as plugged in as well; however often it was opened, it is
    // closed when pulled out.
    SDL_JoystickDetachVirtual(index);
    handle_events(pads);
    // Null only when the last open has been matched by a close.
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr);
}

TEST_F(GamePadsTest, OpensAControllerPluggedInLaterAndClosesItAtTheEnd) {
    GamePads pads;
    // Opens nothing of the virtual pad, which is attached below and reaches the pads through its
    // event.
    pads.open();
    const int index = attach_virtual_pad();
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    handle_events(pads);
    EXPECT_NE(SDL_GameControllerFromInstanceID(id), nullptr);

    // Called by hand so that the result can be seen; the destructor calls it again and finds the
    // list empty.
    pads.close();
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr);
}

} // namespace
