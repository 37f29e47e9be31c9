// The lace station on a small fixture built in code: the intro, the design choice, the press on
// the start object, the pieces growing per frame while held (and not per second), release and
// press again, the pause, the bow's bounce and the next button.
#include "sneaker/jogger_mini_game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/easing.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/ui.h"
#include "support/station_rig.h"
#include "support/test_world.h"

using engine::ObjectHandle;
using engine::Ref;
using engine::Vec3;
using game::JoggerMiniGameManager;
using testing_support::TestWorld;

namespace {

constexpr int kFramesPerSecond = 60;  // the test world's fixed step
constexpr float kTurnY = 228.8517f;
constexpr float kBowStart = 0.2f;
constexpr float kNextParkedY = -7.0f;
const Vec3 kFinishAt{3, -1, 0};
const Vec3 kOtherAt{-3, -1, 0};  // a collider with another tag
const Vec3 kNothingAt{0, 3, 0};
const Vec3 kHintAt{3, 0.2f, 0};

struct Station {
    Station() : sound(*w) {
        game::RegisterGameTypes();
        panel = Make("Panel", {});
        ObjectHandle column = Make("Choices", {}, panel);
        container = Make("Container", {}, column);
        container->AddComponent<engine::RectTransform>();
        indicator = Make("Indicator", kHintAt);
        indicator->SetActive(false);
        bow = Make("Bow", {-1, 0, 0});
        bow->SetLocalScale({kBowStart, kBowStart, 1});
        nextbtn = Make("Nextbtn", {3, kNextParkedY, 0});
        finish = Start("LaceStart", "Finish", kFinishAt);
        other = Start("Other", "Player", kOtherAt);

        ObjectHandle managerObject = w->CreateObject("JoggerMiniGameManager");
        manager = managerObject->AddComponent<JoggerMiniGameManager>();
        manager->Container = container;
        manager->ButterFly = bow;
        manager->Indicator = indicator;
        manager->Nextbtn = nextbtn;
    }

    ObjectHandle Make(const std::string& name, Vec3 at, ObjectHandle parent = {}) {
        ObjectHandle o = parent ? w->CreateObject(name, parent) : w->CreateObject(name);
        o->SetPosition(at);
        return o;
    }
    ObjectHandle Start(const std::string& name, const std::string& tag, Vec3 at) {
        ObjectHandle o = Make(name, at);
        o->SetTag(tag);
        o->AddComponent<engine::BoxCollider2D>();
        return o;
    }
    // A design of pieces with these start scales, under a hidden root of its own.
    std::vector<ObjectHandle> AddDesign(const std::vector<engine::Vec2>& scales) {
        ObjectHandle root = Make("Design" + std::to_string(manager->LasesDesign.size()), {});
        root->SetActive(false);
        game::Lases design;
        for (size_t i = 0; i < scales.size(); ++i) {
            ObjectHandle piece = Make("Piece" + std::to_string(i), {}, root);
            piece->SetLocalScale({scales[i].x, scales[i].y, 1});
            design.SingleLase.push_back(piece);
        }
        manager->LasesDesign.push_back(design);
        return design.SingleLase;
    }

    void Press(Vec3 at) {
        station_testing::PressAt(*w, at);
        w.Frames(1);
    }
    void Release() {
        station_testing::ReleaseAt(*w, kNothingAt);
        w.Frames(1);
    }
    // Holds (the pointer stays down) until the piece index moves on or the lace is done; frames taken.
    int HoldUntilNextPiece(int maxFrames = 400) {
        const int index = manager->PieceIndex();
        for (int n = 1; n <= maxFrames; ++n) {
            w.Frames(1);
            if (manager->PieceIndex() != index || !manager->Drawing()) return n;
        }
        return -1;
    }

    TestWorld w;
    station_testing::SoundRig sound;
    ObjectHandle panel, container, indicator, bow, nextbtn, finish, other;
    Ref<JoggerMiniGameManager> manager;
};

float AnchoredY(const ObjectHandle& o) { return o->GetComponent<engine::RectTransform>()->anchoredPosition.y; }
engine::Vec2 ScaleOf(const ObjectHandle& o) { return {o->LocalScale().x, o->LocalScale().y}; }

TEST(JoggerMiniGameManager, TheIntroGreetsAndRunsContainerUpThenDownWhileThePanelStaysOpen) {
    Station s;
    s.AddDesign({{0.5f, 1}});
    s.w.Frames(1);
    EXPECT_EQ(s.sound.device->CheerStarts(0, 1), 1) << "one greeting cheer, clip 0 or 1";
    EXPECT_EQ(s.sound.device->CheerStarts(2, 16), 0);
    struct Checkpoint {
        int frame;
        float y;
    };
    // Linear, 1 s up to 228.85 from the start at 0, then 1 s down to -228.85; nothing after.
    const Checkpoint table[] = {{30, kTurnY / 2}, {60, kTurnY}, {90, 0}, {120, -kTurnY}, {240, -kTurnY}};
    int at = 1;
    for (const Checkpoint& c : table) {
        s.w.Frames(c.frame - at);
        at = c.frame;
        EXPECT_NEAR(AnchoredY(s.container), c.y, 1e-2) << "frame " << c.frame;
        EXPECT_TRUE(s.panel->ActiveSelf());
    }
    EXPECT_FALSE(s.manager->Drawing());
}

TEST(JoggerMiniGameManager, TheMainPathFromTheChoiceToTheNextButton) {
    Station s;
    s.AddDesign({{0.5f, 1}});
    const auto pieces = s.AddDesign({{0.5f, 1}, {0.2f, 0.6f}});
    s.w.Frames(3 * kFramesPerSecond);

    s.manager->Selection(1);
    EXPECT_EQ(s.manager->ChosenDesign(), 1);
    EXPECT_TRUE(pieces[0]->Parent()->ActiveSelf()) << "the chosen design's root shows";
    EXPECT_FALSE(s.manager->LasesDesign[0].SingleLase[0]->Parent()->ActiveSelf()) << "the other stays hidden";
    EXPECT_FALSE(s.panel->ActiveSelf()) << "the panel (Container's parent's parent) hides";
    ASSERT_TRUE(s.indicator->ActiveSelf());
    EXPECT_NEAR(s.indicator->Position().x, kHintAt.x, 1e-5) << "the hint stays where the scene put it";
    EXPECT_NEAR(s.indicator->Position().y, kHintAt.y, 1e-5);
    EXPECT_TRUE(s.manager->Drawing());
    EXPECT_FALSE(s.manager->Pressed());

    // The press on the start object already grows the first piece in that frame.
    s.Press(kFinishAt);
    EXPECT_TRUE(s.manager->Pressed());
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_NEAR(pieces[0]->LocalScale().x, 0.51f, 1e-5);
    EXPECT_FLOAT_EQ(pieces[0]->LocalScale().y, 1.0f) << "already at 1 on Y: grows only on X";

    // Held on: the first piece completes and is set to exactly 1; the second grows from the next frame.
    ASSERT_GT(s.HoldUntilNextPiece(), 0);
    EXPECT_EQ(s.manager->PieceIndex(), 1);
    EXPECT_EQ(pieces[0]->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(ScaleOf(pieces[1]), (engine::Vec2{0.2f, 0.6f})) << "untouched in the frame the first completes";
    s.w.Frames(1);
    EXPECT_NEAR(pieces[1]->LocalScale().x, 0.21f, 1e-5);
    EXPECT_NEAR(pieces[1]->LocalScale().y, 0.61f, 1e-5);

    // The last piece completes: drawing is over; the bow bounces in over 1 s, then the button rises.
    ASSERT_GT(s.HoldUntilNextPiece(), 0);
    EXPECT_FALSE(s.manager->Drawing());
    EXPECT_GE(pieces[1]->LocalScale().x, 1.0f);
    EXPECT_GE(pieces[1]->LocalScale().y, 1.0f);
    const int index = s.manager->PieceIndex();
    const Vec3 last = pieces[1]->LocalScale();

    // The tween took its first step in the frame that completed the lace: sample i is at (i + 1) / 60 s.
    std::vector<float> bowScales;
    for (int i = 0; i < kFramesPerSecond - 1; ++i) {
        bowScales.push_back(s.bow->LocalScale().x);
        EXPECT_FLOAT_EQ(s.bow->LocalScale().y, bowScales.back());
        s.w.Frames(1);
    }
    // Penner's ease-out bounce: at 1 early (t = 1 / 2.75), back below it, settling on 1.
    const float early = *std::max_element(bowScales.begin(), bowScales.begin() + 25);
    EXPECT_NEAR(early, 1.0f, 1e-2f) << "the frame nearest the first touch";
    EXPECT_LT(*std::min_element(bowScales.begin() + 25, bowScales.begin() + 40), 0.85f) << "it rebounds below 1";
    EXPECT_NEAR(bowScales[15], kBowStart + (1 - kBowStart) * engine::EaseSample(engine::Ease::BounceOut, 16.0f / 60), 1e-4);
    EXPECT_FLOAT_EQ(s.bow->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, kNextParkedY) << "the button waits for the bow";

    s.w.Frames(kFramesPerSecond / 2);
    EXPECT_NEAR(s.nextbtn->Position().y, (kNextParkedY - 2.8f) / 2, 1e-3) << "linear: half way at 0.5 s";
    s.w.Frames(kFramesPerSecond);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.8f);

    // Holding on after the lace is drawn changes nothing.
    s.w.Frames(30);
    EXPECT_EQ(s.manager->PieceIndex(), index);
    EXPECT_EQ(pieces[1]->LocalScale(), last);
    EXPECT_EQ(s.sound.device->CheerStarts(3, 16), 0) << "no praise before the next button";
}

// One frame held on the start object, with the first piece at these scales.
struct FirstFrame {
    const char* what;
    engine::Vec2 start;
    engine::Vec2 after;  // the first piece after the press frame
    int index;           // the piece index after it
};

TEST(JoggerMiniGameManager, EachAxisGrowsOnlyWhileBelowOneAndAWholePieceIsPassedOverInOneFrame) {
    const FirstFrame table[] = {
        {"both axes below 1", {0.4f, 0.7f}, {0.41f, 0.71f}, 0},
        {"already 1 on Y", {0.4f, 1.0f}, {0.41f, 1.0f}, 0},
        {"already 1 on X", {1.0f, 0.7f}, {1.0f, 0.71f}, 0},
        {"above 1 on X, below on Y", {1.3f, 0.7f}, {1.3f, 0.71f}, 0},
        {"whole already", {1.0f, 1.0f}, {1.0f, 1.0f}, 1},
        {"larger than whole", {1.5f, 1.2f}, {1.0f, 1.0f}, 1},  // set to exactly 1 on the way past
        {"one step short", {0.995f, 1.0f}, {1.0f, 1.0f}, 1},
    };
    for (const FirstFrame& row : table) {
        SCOPED_TRACE(row.what);
        Station s;
        const auto pieces = s.AddDesign({row.start, {0.5f, 0.5f}});
        s.w.Frames(1);
        s.manager->Selection(0);
        s.Press(kFinishAt);
        EXPECT_NEAR(pieces[0]->LocalScale().x, row.after.x, 1e-5);
        EXPECT_NEAR(pieces[0]->LocalScale().y, row.after.y, 1e-5);
        EXPECT_FLOAT_EQ(pieces[0]->LocalScale().z, 1.0f);
        EXPECT_EQ(s.manager->PieceIndex(), row.index);
        EXPECT_EQ(ScaleOf(pieces[1]), (engine::Vec2{0.5f, 0.5f})) << "the next piece waits for the next frame";
    }
}

TEST(JoggerMiniGameManager, GrowthIsPerFrameWhateverTheFrameTime) {
    // The same lace takes the same number of frames at 60 and at 20 frames a second.
    std::vector<int> frames;
    for (float step : {1.0f / 60, 1.0f / 20}) {
        Station s;
        s.AddDesign({{0.3f, 1}, {0.6f, 0.9f}});
        s.w.Frames(1);
        s.manager->Selection(0);
        station_testing::PressAt(*s.w, kFinishAt);
        int n = 0;
        while (s.manager->Drawing() && n < 1000) {
            s.w->Step(step);
            ++n;
        }
        frames.push_back(n);
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_GE(frames[0], 100) << "0.01 a frame: 0.7 then 0.4 of scale";
    EXPECT_LE(frames[0], 112);
}

TEST(JoggerMiniGameManager, NothingGrowsBeforeAChoiceNorWithoutAPressOnTheStartObject) {
    Station s;
    const auto pieces = s.AddDesign({{0.5f, 0.5f}});
    s.w.Frames(1);
    // Before a design is chosen, even a press on the start object does nothing.
    s.Press(kFinishAt);
    s.w.Frames(20);
    EXPECT_FALSE(s.manager->Pressed());
    EXPECT_EQ(ScaleOf(pieces[0]), (engine::Vec2{0.5f, 0.5f}));
    s.Release();

    s.manager->Selection(0);
    // Holding after a press on nothing, or on an object with another tag, grows nothing.
    for (Vec3 at : {kNothingAt, kOtherAt}) {
        s.Press(at);
        s.w.Frames(20);
        EXPECT_FALSE(s.manager->Pressed());
        EXPECT_TRUE(s.indicator->ActiveSelf());
        EXPECT_EQ(ScaleOf(pieces[0]), (engine::Vec2{0.5f, 0.5f}));
        s.Release();
    }
    // The press on the start object is what starts it.
    s.Press(kFinishAt);
    EXPECT_NEAR(pieces[0]->LocalScale().x, 0.51f, 1e-5);
}

TEST(JoggerMiniGameManager, AReleaseStopsTheDrawingAndAPressOnTheStartObjectGoesOnFromThePartPiece) {
    Station s;
    const auto pieces = s.AddDesign({{0.2f, 1}, {0.2f, 1}});
    s.w.Frames(1);
    s.manager->Selection(0);
    s.Press(kFinishAt);
    s.w.Frames(9);
    const float part = pieces[0]->LocalScale().x;
    EXPECT_NEAR(part, 0.3f, 1e-4);
    s.Release();
    EXPECT_FALSE(s.manager->Pressed());
    EXPECT_FALSE(s.indicator->ActiveSelf()) << "the hint does not come back";
    s.w.Frames(10);
    EXPECT_FLOAT_EQ(pieces[0]->LocalScale().x, part) << "left as it was";

    // Holding again after a press elsewhere does not resume.
    s.Press(kNothingAt);
    s.w.Frames(10);
    EXPECT_FLOAT_EQ(pieces[0]->LocalScale().x, part);
    s.Release();

    s.Press(kFinishAt);
    EXPECT_NEAR(pieces[0]->LocalScale().x, part + 0.01f, 1e-5) << "the same piece, from its partial scale";
    EXPECT_EQ(s.manager->PieceIndex(), 0);
    // The frame of the release no longer holds; and a tap (down and up within one frame) on the
    // start object presses and lets go at once, so nothing grows.
    s.Release();
    EXPECT_NEAR(pieces[0]->LocalScale().x, part + 0.01f, 1e-5);
    station_testing::PressAt(*s.w, kFinishAt);
    station_testing::ReleaseAt(*s.w, kFinishAt);
    s.w.Frames(5);
    EXPECT_FALSE(s.manager->Pressed());
    EXPECT_NEAR(pieces[0]->LocalScale().x, part + 0.01f, 1e-5);
}

TEST(JoggerMiniGameManager, WhilePausedAPressOnTheStartHidesTheHintButNothingGrowsUntilTheGameRunsAgain) {
    Station s;
    const auto pieces = s.AddDesign({{0.5f, 0.5f}});
    s.w.Frames(1);
    s.manager->Selection(0);
    s.w->SetTimeScale(0);  // as the settings panel does
    s.Press(kFinishAt);
    s.w.Frames(30);
    EXPECT_TRUE(s.manager->Pressed());
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_EQ(ScaleOf(pieces[0]), (engine::Vec2{0.5f, 0.5f})) << "no drawing behind the pause panel";
    // The panel closes while the pointer is still down: drawing goes on from the next frame.
    s.w->SetTimeScale(1);
    s.w.Frames(1);
    EXPECT_NEAR(pieces[0]->LocalScale().x, 0.51f, 1e-5);
}

TEST(JoggerMiniGameManager, ALastPieceCompletedWhilePausedWaitsWithTheBowUntilTheGameRuns) {
    Station s;
    const auto pieces = s.AddDesign({{0.99f, 1}});
    s.w.Frames(1);
    s.manager->Selection(0);
    s.Press(kFinishAt);
    ASSERT_FALSE(s.manager->Drawing());
    s.w->SetTimeScale(0);
    s.w.Frames(120);
    EXPECT_FLOAT_EQ(s.bow->LocalScale().x, kBowStart + (1 - kBowStart) * engine::EaseSample(engine::Ease::BounceOut, 1.0f / 60))
        << "the bow's tween stands still on game time";
    s.w->SetTimeScale(1);
    s.w.Frames(2 * kFramesPerSecond);
    EXPECT_FLOAT_EQ(s.bow->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(s.nextbtn->Position().y, -2.8f);
}

TEST(JoggerMiniGameManager, ADesignChosenDuringTheIntroIsChosenAtOnceAndTheIntroRunsOn) {
    Station s;
    s.AddDesign({{0.5f, 1}});
    const auto pieces = s.AddDesign({{0.5f, 1}});
    s.w.Frames(20);
    s.manager->Selection(1);
    EXPECT_TRUE(s.manager->Drawing());
    EXPECT_EQ(s.manager->ChosenDesign(), 1);
    EXPECT_TRUE(pieces[0]->Parent()->ActiveSelf());
    s.w.Frames(100);
    EXPECT_NEAR(AnchoredY(s.container), -kTurnY, 1e-2) << "the hidden panel's tweens run to their end";
    s.Press(kFinishAt);
    EXPECT_NEAR(pieces[0]->LocalScale().x, 0.51f, 1e-5);
}

// A second choice before the first press on the start object decides the design; once that press
// has begun the drawing, a choice (from a binding the panel does not hide, or a script) is logged
// and ignored, and the lace goes on growing to its end.
TEST(JoggerMiniGameManager, AChoiceOnceTheDrawingHasBegunIsLoggedAndIgnored) {
    Station s;
    const auto first = s.AddDesign({{0.5f, 1}, {0.5f, 1}});
    const auto second = s.AddDesign({{0.5f, 1}});
    s.w.Frames(1);
    s.manager->Selection(0);
    s.manager->Selection(1);
    EXPECT_EQ(s.manager->ChosenDesign(), 1) << "nothing drawn yet: the later choice decides";
    s.manager->Selection(0);
    s.Press(kFinishAt);
    s.w.Frames(5);
    s.Release();
    ASSERT_GT(first[0]->LocalScale().x, 0.5f);

    engine::LogCapture log;
    s.manager->Selection(1);
    EXPECT_EQ(log.Count("LACES: 'JoggerMiniGameManager': Selection(1) ignored, design 0 is being drawn"), 1);
    EXPECT_EQ(s.manager->ChosenDesign(), 0);
    s.Press(kFinishAt);
    EXPECT_GT(s.HoldUntilNextPiece(), 0);
    EXPECT_GT(s.HoldUntilNextPiece(), 0);
    EXPECT_FALSE(s.manager->Drawing()) << "the chosen design is drawn to its end";
    EXPECT_FLOAT_EQ(second[0]->LocalScale().x, 0.5f);
}

TEST(JoggerMiniGameManager, AnIndexThatNamesNoDesignIsLoggedAndChangesNothing) {
    Station s;
    s.AddDesign({{0.5f, 1}});
    s.w.Frames(1);
    for (int index : {1, -1}) {
        engine::LogCapture log;
        s.manager->Selection(index);
        EXPECT_EQ(log.Count("SCENE: 'JoggerMiniGameManager': Selection(" + std::to_string(index) + ") names no design (there are 1)"), 1);
        EXPECT_FALSE(s.manager->Drawing());
        EXPECT_TRUE(s.panel->ActiveSelf());
        EXPECT_FALSE(s.indicator->ActiveSelf());
    }
    s.manager->Selection(0);
    EXPECT_TRUE(s.manager->Drawing());
}

}  // namespace
