/*
 * Checks input in the two stages it passes through. Key and cursor events are first recorded in a
 * WindowState, then freeFlyStep turns that state into camera movement once a frame. Held keys stay
 * in the state from frame to frame, while cursor offsets are used up by the step that reads them.
 * No window is needed: the tests call the recording functions directly or set the state by hand.
 */
#include "app/input.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace orv;

TEST(KeyEvents, PressSetsReleaseClearsRepeatChangesNothing) {
    WindowState state;
    // The return value is a request to close the window, so an ordinary key gives false.
    EXPECT_FALSE(recordKey(state, kKeyW, kActionPress));
    EXPECT_TRUE(state.keys[kKeyW]);
    recordKey(state, kKeyW, 2 /* repeat */);
    EXPECT_TRUE(state.keys[kKeyW]);
    recordKey(state, kKeyW, kActionRelease);
    EXPECT_FALSE(state.keys[kKeyW]);
}

// A tap of M shorter than a frame (press and release between two polls) still
// mutes: presses are counted, not sampled. Holding it (repeats) is one press.
TEST(KeyEvents, EveryPressOfMIsCountedOnce) {
    WindowState state;
    recordKey(state, kKeyM, kActionPress);
    recordKey(state, kKeyM, 2 /* repeat */);
    recordKey(state, kKeyM, kActionRelease);
    recordKey(state, kKeyM, kActionPress);
    recordKey(state, kKeyM, kActionRelease);
    recordKey(state, kKeyK, kActionPress);
    // Two presses of M; neither the repeat, the releases nor the press of K adds to the count.
    EXPECT_EQ(state.mutePresses, 2u);
    EXPECT_FALSE(state.keys[kKeyM]);
}

TEST(KeyEvents, CodesOutsideTheTableAreIgnored) {
    WindowState state;
    // 1023 is the last code the table holds; 1024 is the first one past it.
    recordKey(state, 1023, kActionPress);
    EXPECT_TRUE(state.keys[1023]);
    for (int key : {1024, -1, 100000, -50}) {
        WindowState before = state;
        EXPECT_FALSE(recordKey(state, key, kActionPress));
        EXPECT_EQ(state.keys, before.keys) << key;
    }
}

TEST(KeyEvents, EscapeRequestsCloseOnPressOnly) {
    WindowState state;
    EXPECT_TRUE(recordKey(state, kKeyEscape, kActionPress));
    EXPECT_TRUE(state.keys[kKeyEscape]);
    EXPECT_FALSE(recordKey(state, kKeyEscape, kActionRelease));
    EXPECT_FALSE(state.keys[kKeyEscape]);
}

TEST(CursorEvents, FirstEventOnlySetsTheReferenceThenOffsetsOverwrite) {
    WindowState state;
    recordCursor(state, 100.0, 200.0);
    EXPECT_EQ(state.xOffset, 0.0f);
    EXPECT_EQ(state.yOffset, 0.0f);
    recordCursor(state, 110.0, 190.0);
    EXPECT_EQ(state.xOffset, 10.0f);
    // Window y grows downward, so the offset is the old y minus the new: 200 - 190 = 10.
    EXPECT_EQ(state.yOffset, 10.0f);  // moving up is positive
    recordCursor(state, 111.0, 195.0);
    EXPECT_EQ(state.xOffset, 1.0f);  // not summed: the last event wins
    EXPECT_EQ(state.yOffset, -5.0f);
}

class FreeFly : public ::testing::Test {
protected:
    Camera camera;
    WindowState state;
    std::ostringstream out;
    // Initialised from camera, so it must stay declared after it.
    Vec3 start = camera.position;

    void hold(std::initializer_list<int> keys) {
        for (int k : keys) state.keys[k] = true;
    }
};

TEST_F(FreeFly, OpposingKeysCancelAndBothControlsMoveOnce) {
    hold({kKeyW, kKeyS, kKeyA, kKeyD});
    freeFlyStep(camera, state, 1.0f, out);
    EXPECT_NEAR(length(camera.position - start), 0.0f, 1e-5f);

    // Lets go of the four keys; the camera stays where it is, within rounding of start.
    state = WindowState{};
    hold({kKeyLeftControl, kKeyRightControl});
    freeFlyStep(camera, state, 1.0f, out);
    EXPECT_NEAR(camera.position.y, start.y - 5.0f, 1e-4f);  // speed 5 x dt 1, once
}

TEST_F(FreeFly, WMovesAlongTheViewIncludingPitch) {
    camera.pitch = 30.0f;
    camera.updateVectors();
    hold({kKeyW});
    freeFlyStep(camera, state, 0.5f, out);
    const Vec3 moved = camera.position - start;
    // The step is 5 units per second * 0.5 s = 2.5 along the view, split into sin 30° = 0.5 upward
    // and cos 30° = 0.866 toward -Z, where the default yaw looks.
    EXPECT_NEAR(moved.y, 2.5f * 0.5f, 1e-4f);  // 2.5 units at 30 degrees up
    EXPECT_NEAR(moved.z, -2.5f * 0.8660254f, 1e-4f);
}

TEST_F(FreeFly, YawWrapsOnceAndPitchIsClamped) {
    struct Case {
        float yaw, pitch, xOffset, yOffset;
        float expectedYaw, expectedPitch;
    };
    // An offset turns the camera by 0.05 degrees per unit. So 0.2 - 0.5 = -0.3 wraps to 359.7, and
    // 88 + 5 = 93 is held at 89, short of the vertical.
    const Case cases[] = {
        {359.9f, 0.0f, 10.0f, 0.0f, 0.4f, 0.0f},     // 359.9 + 0.5 wraps to 0.4
        {360.0f, 0.0f, 0.0f, 0.0f, 360.0f, 0.0f},    // 360 exactly is kept
        {0.2f, 0.0f, -10.0f, 0.0f, 359.7f, 0.0f},
        {270.0f, 88.0f, 0.0f, 100.0f, 270.0f, 89.0f},
        {270.0f, -88.0f, 0.0f, -100.0f, 270.0f, -89.0f},
    };
    for (const Case& c : cases) {
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        state.xOffset = c.xOffset;
        state.yOffset = c.yOffset;
        // A dt of 0 rules out movement but not turning: the mouse offsets are not scaled by time.
        freeFlyStep(camera, state, 0.0f, out);
        EXPECT_NEAR(camera.yaw, c.expectedYaw, 1e-3f) << c.yaw;
        EXPECT_FLOAT_EQ(camera.pitch, c.expectedPitch) << c.pitch;
        // Left in place, the offset would go on turning the camera in frames without a cursor
        // event.
        EXPECT_EQ(state.xOffset, 0.0f);  // consumed
    }
}

TEST_F(FreeFly, KPrintsThePoseWhileHeld) {
    camera.position = {1.5f, -2.0f, 1234567.0f};
    // updateVectors is not called here, so the expected direction also shows that the step
    // refreshes the vectors before it prints.
    camera.yaw = 0.0f;  // looking along +X, exactly
    hold({kKeyK});
    // Default stream formatting keeps six significant digits, which turns 1234567 into 1.23457e+06
    // and -2.0 into -2.
    const std::string pose = "Camera Position: (1.5, -2, 1.23457e+06)\nCamera Direction:1,0,0\n";
    freeFlyStep(camera, state, 0.0f, out);
    EXPECT_EQ(out.str(), pose);
    freeFlyStep(camera, state, 0.0f, out);
    EXPECT_EQ(out.str(), pose + pose);  // every frame while held
}

}  // namespace
