// The fingers of a touch screen onto the one pointer: the first finger down is the pointer until
// it lifts; another finger meanwhile is ignored, its moves and lift too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"

namespace {

struct Step {
    char what;         // 'd' down, 'm' move, 'u' up
    long long finger;
    bool multiTouch;
    bool reaches;      // the event is the pointer's
};

TEST(FingerPointer, TheFirstFingerDownIsThePointerUntilItLifts) {
    const std::vector<std::pair<const char*, std::vector<Step>>> table = {
        {"one finger", {{'d', 7, true, true}, {'m', 7, true, true}, {'u', 7, true, true}, {'m', 7, true, false}, {'u', 7, true, false}}},
        {"a second finger while the first is down",
         {{'d', 1, true, true}, {'d', 2, true, false}, {'m', 2, true, false}, {'u', 2, true, false}, {'m', 1, true, true}, {'u', 1, true, true}}},
        {"the first lifts first: the second stays ignored until it lifts, the next touch is the pointer",
         {{'d', 1, true, true}, {'d', 2, true, false}, {'u', 1, true, true}, {'m', 2, true, false}, {'u', 2, true, false}, {'d', 3, true, true}}},
        {"with multi-touch off the pointer's own finger down again is ignored too",
         {{'d', 1, false, true}, {'d', 1, false, false}, {'d', 2, false, false}, {'u', 1, false, true}}},
        {"with multi-touch on the pointer's own finger down again (a lost lift) presses anew", {{'d', 1, true, true}, {'d', 1, true, true}}},
    };
    for (const auto& [what, steps] : table) {
        SCOPED_TRACE(what);
        engine::FingerPointer fingers;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            const bool reached = s.what == 'd' ? fingers.Down(s.finger, s.multiTouch) : s.what == 'm' ? fingers.Moves(s.finger) : fingers.Up(s.finger);
            EXPECT_EQ(reached, s.reaches) << "step " << i << " (" << s.what << " finger " << s.finger << ")";
        }
    }
}

}  // namespace
