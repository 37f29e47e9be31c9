// A recording of the input replays to the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/input_recorder.h"
#include "platform/script_driver.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Writes what the game saw of the input, frame by frame.
class InputLog : public engine::Component {
public:
    explicit InputLog(std::vector<std::string>* out) : out_(out) {}
    void Update() override {
        const engine::Input& in = GetWorld().GetInput();
        std::ostringstream line;
        line << GetWorld().Time().frameCount << (in.PointerPressedThisFrame() ? " P" : "") << (in.PointerHeld() ? " H" : "")
             << (in.PointerReleasedThisFrame() ? " R" : "") << (in.BackPressedThisFrame() ? " B" : "") << (in.BackHeld() ? " b" : "") << " " << in.PointerPosition().x << ","
             << in.PointerPosition().y;
        out_->push_back(line.str());
    }

private:
    // Not owned. The vector sits outside the block that holds the world, so the lines are still
    // there to compare after that world is gone.
    std::vector<std::string>* out_;
};

TEST(InputRecorder, ARecordingReplaysFrameForFrame) {
    const std::string path = ::testing::TempDir() + "recording.script";
    std::vector<std::string> live, replayed;
    {
        TestWorld w;
        w->RegisterScene("Bench", [&](engine::World& world, std::string&) {
            world.CreateObject("Log")->AddComponent<InputLog>(&live);
            return true;
        });
        ASSERT_TRUE(w->LoadSceneNow("Bench"));
        // Set before the recorder opens, and not set in the second world, so the 1 read back after
        // the replay has to come out of the recording.
        w->Settings().SetInt("AdsPopUp", 1);
        engine::InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(path, *w, 7));
        engine::Input& in = w->GetInput();
        auto at = [&] { return w->Time().frameCount; };
        w.Frames(3);
        recorder.Move(at(), {10, 10});  // superseded by the press in the same frame
        in.PointerMove({10, 10});
        recorder.Down(at(), {100, 200});
        in.PointerDown({100, 200});
        w.Frames(1);
        for (int i = 0; i < 5; ++i) {
            recorder.Move(at(), {100.0f + 10 * static_cast<float>(i), 200});
            in.PointerMove({100.0f + 10 * static_cast<float>(i), 200});
            // Two moves fall between the same two frames, and the log shows where the pointer
            // ended. For i = 2 they are (120, 200) and (121, 201), so a replay that kept just the
            // first would differ.
            recorder.Move(at(), {101.0f + 10 * static_cast<float>(i), 201});
            in.PointerMove({101.0f + 10 * static_cast<float>(i), 201});
            w.Frames(1);
        }
        w.Frames(2);
        recorder.Up(at(), {150, 201});
        in.PointerUp({150, 201});
        recorder.Back(at());
        in.BackDown();
        w.Frames(2);
        recorder.BackUp(at());
        in.BackUp();
        w.Frames(2);
        // No event follows in the last two frames, so the count passed here is what tells the
        // replay to run them.
        recorder.Close(at());
    }
    {
        TestWorld w;
        w->RegisterScene("Bench", [&](engine::World& world, std::string&) {
            world.CreateObject("Log")->AddComponent<InputLog>(&replayed);
            return true;
        });
        ASSERT_TRUE(w->LoadSceneNow("Bench"));
        engine::ScriptDriver driver(*w);
        std::string failure;
        // No Frames call is made in this block: the driver steps the world itself, and InputLog
        // fills replayed meanwhile.
        ASSERT_TRUE(driver.RunFile(path, failure)) << failure;
        EXPECT_EQ(w->Settings().GetInt("AdsPopUp"), 1) << "the settings at the start come back";
    }
    EXPECT_EQ(replayed, live);
    // 3 + 1 + 5 + 2 + 2 + 2 frames were run, with one line for each. Without this check two empty
    // logs would pass as equal.
    EXPECT_EQ(live.size(), 15u);
    std::remove(path.c_str());
}

}  // namespace
