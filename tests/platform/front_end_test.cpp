// Front ends: the loop and a frame driven from outside, the headless front end's frame limit,
// quitting and pictures, the registry, and the picture schedule.
#include "platform/front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless_front_end.h"
#include "support/test_world.h"

using engine::FrontEndOptions;
using engine::HeadlessFrontEnd;
using testing_support::TestWorld;

namespace {

// Quits the game in its Update of frame `at`.
class QuitsAt : public engine::Component {
public:
    explicit QuitsAt(uint64_t at) : at_(at) {}
    // The count already includes the frame being run: a quit asked for at 7 leaves exactly 7
    // frames stepped, not 6 or 8.
    void Update() override {
        if (GetWorld().Time().frameCount == at_) GetWorld().App().Quit();
    }

private:
    uint64_t at_;
};

// Records what it was asked to draw; fails the paths it is told to.
class FakePictures : public engine::PictureMaker {
public:
    // The list is borrowed and must outlive each picture maker that writes to it.
    explicit FakePictures(std::vector<std::string>* taken, std::string failing = "") : taken_(taken), failing_(std::move(failing)) {}
    using engine::PictureMaker::Capture;
    // The path is noted with the frame count before the answer is decided, so a refused picture
    // still shows up in the list. Overriding this one overload would hide the base's others of the
    // same name, which is why they are brought in by the using-declaration.
    bool Capture(engine::World& world, const std::string& path, engine::FrontEndTool*) override {
        taken_->push_back(path + "@" + std::to_string(world.Time().frameCount));
        return path != failing_;
    }
    bool WriteContactSheet(const std::vector<std::string>&, const std::string&) override { return true; }

private:
    std::vector<std::string>* taken_;
    std::string failing_;
};

// Installs the fake as the program's picture maker while it lives.
struct PicturesFromFake {
    // The registration is shared by the whole program and its factory holds a raw pointer to the
    // list. Declare the list before this object, so that the destructor clears the registration
    // while the list is still alive.
    explicit PicturesFromFake(std::vector<std::string>* taken, std::string failing = "") {
        // The factory ignores the picture size and returns a new maker on each call; they all
        // append to the same list, so the order of pictures is kept across makers.
        engine::RegisterPictureMaker([taken, failing](int, int, const std::string&) { return std::make_unique<FakePictures>(taken, failing); });
    }
    ~PicturesFromFake() { engine::RegisterPictureMaker(nullptr); }
    // A copy's destructor would clear the registration while the original still counts on it.
    PicturesFromFake(const PicturesFromFake&) = delete;
    PicturesFromFake& operator=(const PicturesFromFake&) = delete;
};

TEST(HeadlessFrontEnd, RunsTheFrameLimitExactlyOrUntilTheGameQuits) {
    const struct {
        const char* name;
        // An empty limit and a limit of 0 are different cases: the first falls back to the default
        // number of frames, the second steps none.
        std::optional<long> frames;
        uint64_t quitAt;  // 0: never
        uint64_t stepped;
    } cases[] = {
        {"a limit of 120", 120L, 0, 120},
        {"no limit: ten seconds", std::nullopt, 0, HeadlessFrontEnd::kDefaultFrames},
        {"a limit of 0 steps nothing", 0L, 0, 0},
        {"the game quits in frame 7", 120L, 7, 7},
    };
    for (const auto& c : cases) {
        TestWorld w;
        // A quitAt of 0 adds no quitting component at all, so only the limit can end that run.
        if (c.quitAt) w->CreateObject("Quitter")->AddComponent<QuitsAt>(c.quitAt);
        FrontEndOptions options;
        options.frames = c.frames;
        HeadlessFrontEnd frontEnd(options);
        EXPECT_EQ(engine::RunLoop(frontEnd, *w), 0) << c.name;
        EXPECT_EQ(w->Time().frameCount, c.stepped) << c.name;
        // With a step of 1/60 second, 120 frames give a time of 2.0; the tolerance leaves room for
        // rounding in the summed steps.
        EXPECT_NEAR(w->Time().time, static_cast<double>(c.stepped) / 60.0, 1e-4) << c.name << ": the fixed step";
    }
}

TEST(HeadlessFrontEnd, ADriverOutsideStepsOneFramePerCall) {
    // The way a browser page drives a front end: Open once, then one RunFrame per page frame.
    TestWorld w;
    FrontEndOptions options;
    options.frames = 3;
    HeadlessFrontEnd frontEnd(options);
    // The rest of the test calls RunFrame by hand, which makes sense only on a front end that did
    // open, so a failure here stops the test.
    ASSERT_TRUE(frontEnd.Open(*w));
    EXPECT_EQ(w->Time().frameCount, 0u) << "opening steps nothing";
    EXPECT_TRUE(frontEnd.RunFrame());
    EXPECT_EQ(w->Time().frameCount, 1u);
    EXPECT_TRUE(frontEnd.RunFrame());
    // False means that no further frame will follow, not that this call did nothing: the third
    // call still steps its frame. The fourth returns false too, but leaves the count at 3.
    EXPECT_FALSE(frontEnd.RunFrame()) << "the third frame is the last";
    EXPECT_EQ(w->Time().frameCount, 3u);
    EXPECT_FALSE(frontEnd.RunFrame());
    EXPECT_EQ(w->Time().frameCount, 3u) << "a run that is over steps no more";
    EXPECT_EQ(frontEnd.Close(), 0);
}

TEST(HeadlessFrontEnd, TakesItsPicturesOnScheduleAndAFailedOneFailsTheRun) {
    std::vector<std::string> taken;
    {
        PicturesFromFake fake(&taken);
        TestWorld w;
        FrontEndOptions options;
        options.frames = 150;
        options.screenshot = "last.png";
        options.screenshotDir = ::testing::TempDir() + "front_end_shots";
        options.width = 680;
        options.height = 384;
        HeadlessFrontEnd frontEnd(options);
        EXPECT_EQ(engine::RunLoop(frontEnd, *w), 0);
        EXPECT_EQ(w->MainCamera().ScreenWidth(), 680) << "the game is laid out for the pictures' size";
        const std::string dir = options.screenshotDir + "/";
        // Of 150 frames, the numbered pictures come after frames 1, 60 and 120. The single
        // screenshot comes after the last one, at 150, under its own path and outside the
        // directory.
        EXPECT_EQ(taken, (std::vector<std::string>{dir + "shot_0000.png@1", dir + "shot_0001.png@60", dir + "shot_0002.png@120", "last.png@150"}));
    }
    // The second run's maker writes to the same list, so the first run's entries are removed
    // before it starts.
    taken.clear();
    PicturesFromFake failing(&taken, "last.png");
    TestWorld w;
    FrontEndOptions options;
    options.frames = 5;
    options.screenshot = "last.png";
    HeadlessFrontEnd frontEnd(options);
    EXPECT_EQ(engine::RunLoop(frontEnd, *w), 1) << "a picture that was not written fails the run";
    // The refused picture changes the exit code only; all five frames are still stepped.
    EXPECT_EQ(w->Time().frameCount, 5u);
}

TEST(HeadlessFrontEnd, ADriverPlaysBeforeEachFrameAndItsResultEndsTheRun) {
    const struct {
        const char* name;
        std::optional<long> frames;  // the front end's limit
        int doneAfter;               // the driver's result after this many frames
        int result;
        uint64_t quitAt;             // the game asks to quit in this frame (0: never)
        int exitCode;
        uint64_t stepped;
        size_t calls;  // the driver was called this often, the last time after `lastCall` frames
        uint64_t lastCall;
    } cases[] = {
        {"no limit of 600 frames while a driver plays", std::nullopt, 700, 0, 0, 0, 700, 701, 700},
        {"its result is the exit code", std::nullopt, 3, 5, 0, 5, 3, 4, 3},
        {"the game's quit is the driver's to see", std::nullopt, 12, 0, 4, 0, 12, 13, 12},
        {"a run cut short by its limit fails", 10L, 50, 0, 0, 1, 10, 10, 9},
    };
    // When the driver ends the run it is called once more than frames are stepped, because the
    // call that gives the result steps nothing: a result after 3 frames takes calls at counts 0,
    // 1, 2 and 3. When the limit of 10 ends it, the calls stop at count 9 and the result due after
    // 50 is never given, hence exit code 1.
    for (const auto& c : cases) {
        TestWorld w;
        // In the case that uses this, the game asks to quit in frame 4 but the run goes on to 12:
        // while a driver plays, its result decides the end.
        if (c.quitAt) w->CreateObject("Quitter")->AddComponent<QuitsAt>(c.quitAt);
        std::vector<uint64_t> calledAt;
        FrontEndOptions options;
        options.frames = c.frames;
        // The lambda refers to the case and to the list of calls, both of which outlive the front
        // end that calls it.
        options.driver = [&](engine::World& world, engine::FrontEnd&) -> std::optional<int> {
            calledAt.push_back(world.Time().frameCount);
            if (world.Time().frameCount == static_cast<uint64_t>(c.doneAfter)) return c.result;
            return std::nullopt;
        };
        HeadlessFrontEnd frontEnd(options);
        EXPECT_EQ(engine::RunLoop(frontEnd, *w), c.exitCode) << c.name;
        EXPECT_EQ(w->Time().frameCount, c.stepped) << c.name << ": the frame of the result is not stepped";
        // This must stop the test on a mismatch, since the next check reads the last element and
        // an empty list has none.
        ASSERT_EQ(calledAt.size(), c.calls) << c.name << ": once a frame, before it";
        EXPECT_EQ(calledAt.back(), c.lastCall) << c.name;
    }
}

TEST(HeadlessFrontEnd, ADriverTakesItsPicturesThroughTheFrontEnd) {
    std::vector<std::string> taken;
    PicturesFromFake fake(&taken, "refused.png");
    TestWorld w;
    std::vector<bool> written;
    // The driver is called before each frame, so a picture asked for at count 2 shows the world
    // after frame 2 and before frame 3. At count 4 the result ends the run without a fifth call.
    const int code = engine::RunDriven(*w, [&](engine::World& world, engine::FrontEnd& frontEnd) -> std::optional<int> {
        if (world.Time().frameCount == 2) written.push_back(frontEnd.Picture("two.png"));
        if (world.Time().frameCount == 3) written.push_back(frontEnd.Picture("refused.png"));
        if (world.Time().frameCount == 4) return 0;
        return std::nullopt;
    });
    // The second picture is refused, yet the code is the driver's own 0. This differs from a
    // picture set in the options, where a failure turns the exit code into 1.
    EXPECT_EQ(code, 0) << "a picture the driver asked for is the driver's to judge";
    EXPECT_EQ(taken, (std::vector<std::string>{"two.png@2", "refused.png@3"})) << "the world as the last frame left it";
    EXPECT_EQ(written, (std::vector<bool>{true, false}));
}

// A tool that holds every other frame and notes when it is called.
class HoldingTool final : public engine::FrontEndTool {
public:
    explicit HoldingTool(std::vector<std::string>* journal) : journal_(journal) {}
    void BeforeFrame(engine::World& world) override { journal_->push_back("before@" + std::to_string(world.Time().frameCount)); }
    bool KeyDown(engine::ToolKey, engine::World&) override { return false; }
    bool Pointer(engine::ToolPointer, engine::Vec2, engine::World&) override { return false; }
    // Each call moves the counter on, so the answers alternate, starting with true: step, hold,
    // step, hold.
    bool StepThisFrame() override { return (asked_++ % 2) == 0; }
    // The journal expected in the test below holds no "draw" entry, so a headless run is expected
    // never to call this; the note is there to reveal it if it did.
    void Draw(engine::World& world, engine::OverlayCanvas&) override { journal_->push_back("draw@" + std::to_string(world.Time().frameCount)); }

private:
    std::vector<std::string>* journal_;
    int asked_ = 0;
};

TEST(HeadlessFrontEnd, AToolWorksBetweenFramesAndAHeldFrameStepsNothing) {
    std::vector<std::string> journal;
    TestWorld w;
    FrontEndOptions options;
    options.frames = 4;
    options.tool = std::make_shared<HoldingTool>(&journal);
    HeadlessFrontEnd frontEnd(options);
    EXPECT_EQ(engine::RunLoop(frontEnd, *w), 0);
    // A held frame still uses up the limit: four rounds with two of them held leave a count of 2.
    // The journal repeats "before@1" because the second round was held and the third began at the
    // same count.
    EXPECT_EQ(w->Time().frameCount, 2u) << "frames 2 and 4 were held";
    EXPECT_EQ(journal, (std::vector<std::string>{"before@0", "before@1", "before@1", "before@2"})) << "before each frame's step, held or not";
}

TEST(HeadlessFrontEnd, WithoutAPictureMakerTheRunGoesOnWithoutPictures) {
    // The picture maker is registered for the whole program, so it is cleared here to make this
    // test independent of those run before it.
    engine::RegisterPictureMaker(nullptr);
    TestWorld w;
    // The capture has to exist before the run, or the message about missing screenshots would be
    // logged with nobody collecting it.
    engine::LogCapture log;
    FrontEndOptions options;
    options.frames = 4;
    options.screenshot = "never.png";
    HeadlessFrontEnd frontEnd(options);
    EXPECT_EQ(engine::RunLoop(frontEnd, *w), 0);
    EXPECT_EQ(w->Time().frameCount, 4u);
    EXPECT_TRUE(log.ContainsSubstring("no screenshots")) << "the run says it takes none";
}

class CountingFrontEnd : public engine::FrontEnd {
public:
    CountingFrontEnd(bool opens, int frames) : opens_(opens), frames_(frames) {}
    bool Open(engine::World&) override { return opens_; }
    // The counter goes up before the comparison, so with 4 frames the calls return true, true,
    // true and false, and the last call counts as a frame that ran.
    bool RunFrame() override { return ++ran < frames_; }
    int Close() override {
        ++closed;
        // This value differs from the 1 the loop returns for a front end that did not open, so the
        // test can tell whose exit code it got.
        return 7;
    }
    int ran = 0;
    int closed = 0;

private:
    bool opens_;
    int frames_;
};

TEST(FrontEndLoop, RunsFramesUntilTheRunIsOverThenClosesOnlyWhatOpened) {
    TestWorld w;
    CountingFrontEnd runs(true, 4);
    EXPECT_EQ(engine::RunLoop(runs, *w), 7) << "the exit code is Close's";
    EXPECT_EQ(runs.ran, 4);
    EXPECT_EQ(runs.closed, 1);
    // A front end that refuses to open gets neither a frame nor a Close, so an Open that fails
    // partway cannot leave its cleanup to Close.
    CountingFrontEnd refuses(false, 4);
    EXPECT_EQ(engine::RunLoop(refuses, *w), 1);
    EXPECT_EQ(refuses.ran, 0);
    EXPECT_EQ(refuses.closed, 0);
}

TEST(FrontEndRegistry, NamesWhatIsAvailableAndALaterKindReplacesOneOfTheSameName) {
    EXPECT_TRUE(engine::FrontEndAvailable("headless")) << "always there";
    EXPECT_NE(engine::CreateFrontEnd("headless", {}), nullptr);
    EXPECT_FALSE(engine::FrontEndAvailable("teapot"));
    EXPECT_EQ(engine::CreateFrontEnd("teapot", {}), nullptr);

    // The registered callbacks refer to these two locals. Setting the flag later changes the
    // answer without registering again, because availability is asked anew on each query.
    bool here = false;
    int made = 0;
    engine::RegisterFrontEnd({"test-only", [&] { return here; }, [&](const FrontEndOptions& o) {
                                  ++made;
                                  return std::make_unique<HeadlessFrontEnd>(o);
                              }});
    EXPECT_FALSE(engine::FrontEndAvailable("test-only"));
    EXPECT_EQ(engine::CreateFrontEnd("test-only", {}), nullptr) << "an unavailable front end is not made";
    here = true;
    EXPECT_NE(engine::CreateFrontEnd("test-only", {}), nullptr);
    // Only the creation made while the flag was set reached the factory; the earlier one was
    // turned down before it.
    EXPECT_EQ(made, 1);
    // Replacing the entry also drops the callbacks that refer to this test's locals, which would
    // dangle in the registry once the test returns. The null factory is not reached, since this
    // kind reports itself unavailable.
    engine::RegisterFrontEnd({"test-only", [] { return false; }, nullptr});
    EXPECT_FALSE(engine::FrontEndAvailable("test-only")) << "the later registration replaced the first";
}

}  // namespace
