// Input latching, the camera's conversions, URLs and the main-thread queue.
#include <gtest/gtest.h>

#include <thread>

#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Pointer calls show up in the queries once the next frame has run. The press reads pressed and
// held in its first frame, only held in the second, and the release frame reads released and not
// held.
TEST(Input, EdgesLastOneFrameAndHoldLastsUntilRelease) {
    TestWorld w;
    engine::Input& in = w->GetInput();
    in.PointerDown({10, 20});
    w.Frames(1);
    EXPECT_TRUE(in.PointerPressedThisFrame());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_FLOAT_EQ(in.PointerPosition().x, 10);
    in.PointerMove({30, 40});
    w.Frames(1);
    EXPECT_FALSE(in.PointerPressedThisFrame());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_FLOAT_EQ(in.PointerPosition().y, 40);
    in.PointerUp({30, 40});
    w.Frames(1);
    EXPECT_TRUE(in.PointerReleasedThisFrame());
    EXPECT_FALSE(in.PointerHeld());
    w.Frames(1);
    EXPECT_FALSE(in.PointerReleasedThisFrame());
}

// Down and up both arrive before the frame runs. Comparing only the pointer's state at frame
// boundaries would show no change and lose the click, so both edges have to be remembered until a
// frame takes them.
TEST(Input, AClickWithinOneFrameIsBothPressAndRelease) {
    TestWorld w;
    engine::Input& in = w->GetInput();
    in.PointerDown({1, 1});
    in.PointerUp({1, 1});
    in.BackKey();
    w.Frames(1);
    EXPECT_TRUE(in.PointerPressedThisFrame());
    EXPECT_TRUE(in.PointerReleasedThisFrame());
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_TRUE(in.BackPressedThisFrame());
    w.Frames(1);
    EXPECT_FALSE(in.BackPressedThisFrame());
}

// BackDown and BackUp bracket a real hold, while BackKey stands for a whole tap in one call. The
// tap must still read as held for one frame, or code that polls BackHeld would miss it.
TEST(Input, TheBackKeyIsHeldFromItsDownToItsUp) {
    TestWorld w;
    engine::Input& in = w->GetInput();
    in.BackDown();
    w.Frames(1);
    EXPECT_TRUE(in.BackPressedThisFrame());
    EXPECT_TRUE(in.BackHeld());
    in.BackDown();  // a key repeat is not a new press
    w.Frames(3);
    EXPECT_FALSE(in.BackPressedThisFrame());
    EXPECT_TRUE(in.BackHeld());
    in.BackUp();
    w.Frames(1);
    EXPECT_FALSE(in.BackHeld());
    in.BackKey();  // a tap between two frames is held in its frame
    w.Frames(1);
    EXPECT_TRUE(in.BackHeld());
    w.Frames(1);
    EXPECT_FALSE(in.BackHeld());
}

// The claim outlasts the frames in between and the release frame itself, so code that acts on a
// release can still see that the press was taken. It drops one frame later.
TEST(Input, AClaimedPressStaysClaimedUntilItsRelease) {
    TestWorld w;
    engine::Input& in = w->GetInput();
    in.PointerDown({1, 1});
    w.Frames(1);
    in.ClaimPress();
    w.Frames(2);
    EXPECT_TRUE(in.PressClaimed());
    in.PointerUp({1, 1});
    w.Frames(1);
    EXPECT_TRUE(in.PressClaimed()) << "the release frame still belongs to the claim";
    w.Frames(1);
    EXPECT_FALSE(in.PressClaimed());
}

TEST(Camera, ScreenAndWorldConvertBothWaysWithLetterboxing) {
    struct Case {
        int width, height;
        engine::Vec2 screen;
        engine::Vec3 world;
    };
    // Half-height 5, aspect 85:48: at 1360x768 one unit is 76.8 px.
    const Case cases[] = {
        {1360, 768, {680, 384}, {0, 0, 0}},
        {1360, 768, {0, 0}, {-8.854167f, 5, 0}},
        {1360, 768, {1360, 768}, {8.854167f, -5, 0}},
        {2720, 1536, {680 * 2 + 76.8f * 2, 768}, {1, 0, 0}},
        // A 4:3 screen: bars above and below, the view is 1024 x 578.3 px.
        {1024, 768, {512, 384 - 57.83f}, {0, 1, 0}},
        // A very wide screen: bars left and right.
        {2000, 768, {1000 - 76.8f * 3, 384}, {-3, 0, 0}},
    };
    // Each point goes to the world and back, so the conversions are checked against the table and
    // against each other. At 2720x1536 a unit is 153.6 px, so 1360 + 153.6 gives x = 1. At
    // 2000x768 the view is 1360 px wide around x = 1000, so 230.4 px to the left gives -3.
    for (const Case& c : cases) {
        engine::Camera cam;
        cam.SetScreenSize(c.width, c.height);
        const engine::Vec3 p = cam.ScreenToWorld(c.screen);
        EXPECT_NEAR(p.x, c.world.x, 2e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(p.y, c.world.y, 2e-3) << c.width << "x" << c.height;
        const engine::Vec2 back = cam.WorldToScreen(p);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    }
}

TEST(Camera, AspectIsSettableAndBadValuesAreIgnored) {
    engine::Camera cam;
    cam.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    cam.SetAspect(0);
    // NaN compares false with everything, so a check such as aspect <= 0 alone would let it
    // through, and results computed from it would become NaN too.
    cam.SetAspect(NAN);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
}

TEST(AppServices, OnlyPlainWebAndStoreUrlsMayBeOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme alone does not decide. The accepted file URL has an empty host and names an .html
    // page under content/site; the .html ending does not help once the path holds .. or its
    // encoded form %2E%2E.
    const Case cases[] = {
        {"market://details?id=com.studio.shoes", true},
        {"https://example.org/privacy-policy.html", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"file:///opt/atelier/content/site/privacy-policy.html", true},
        {"file:///opt/atelier/content/site/../../../../etc/shadow.html", false},
        {"file:///opt/atelier/content/site/%2E%2E/x.html", false},
        {"file://host/share/x.html", false},
        {"file:///opt/x.html?a=1", false},
        {"javascript:alert(1)", false},
        {"https://example.org/\n--option", false},
        {"", false},
        {"$(reboot)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsOpenableUrl(c.url), c.openable) << c.url;
}

// A front end's opener gets only openable URLs; a refusal and an opener's failure are logged
// with the URL (and the opener's reason). A front end without an opener records.
TEST(AppServices, RunsOpenThroughTheirFrontEndsOpener) {
    std::vector<std::string> opened;
    bool fail = false;
    engine::RegisterUrlOpener("test-front-end", {[&](const std::string& url, std::string& error) {
                                                      // The comma operator stores the reason first and
                                                      // then yields false, which is how an opener reports
                                                      // a failure.
                                                      if (fail) return error = "no handler", false;
                                                      opened.push_back(url);
                                                      return true;
                                                  },
                                                  {}});
    engine::LogCapture log;
    std::unique_ptr<engine::AppServices> app = engine::MakeAppServices("test-front-end");
    app->OpenUrl("https://example.org/privacy-policy.html");
    app->OpenUrl("javascript:alert(1)");
    fail = true;
    app->OpenUrl("market://details?id=x");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy-policy.html"}));
    EXPECT_EQ(log.Count("APP: opened url https://example.org/privacy-policy.html"), 1);
    EXPECT_EQ(log.CountPrefix("APP: refused to open url 'javascript:alert(1)'"), 1);
    EXPECT_EQ(log.Count("APP: could not open url market://details?id=x: no handler"), 1);
    EXPECT_EQ(app->OwnSite("/opt/my content"), "file:///opt/my%20content/site/about.html") << "no own-site rule: the shipped file";

    EXPECT_NE(dynamic_cast<engine::RecordingAppServices*>(engine::MakeAppServices("no-such-front-end").get()), nullptr);
}

TEST(AppServices, TheRecordingFakeKeepsUrlsAndReachabilitySwitches) {
    TestWorld w;
    auto app = std::make_unique<engine::RecordingAppServices>();
    // The world takes ownership in the move below, so the plain pointer is taken first; it is the
    // way to the fake's own OpenedUrls afterwards.
    engine::RecordingAppServices* fake = app.get();
    w->SetAppServices(std::move(app));
    w->App().OpenUrl("https://example.org");
    EXPECT_EQ(fake->OpenedUrls(), (std::vector<std::string>{"https://example.org"}));
    EXPECT_TRUE(w->App().NetworkReachable());
    w->App().SetNetworkReachable(false);
    EXPECT_FALSE(w->App().NetworkReachable());
    w->App().Quit();
    EXPECT_TRUE(w->App().QuitRequested());
}

class Counter : public engine::Component {
public:
    // Copies the flag as it stands at update time, so sawPosted is true after a frame only if the
    // queued work ran before this Update.
    void Update() override { sawPosted = posted; }
    bool posted = false;
    bool sawPosted = false;
    bool ranOnMain = false;
};

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheMainThreadBeforeUpdates) {
    TestWorld w;
    auto c = w->CreateObject("C")->AddComponent<Counter>();
    w.Frames(1);
    engine::World* world = &w.world;
    std::thread worker([world, c] {
        world->MainThread().Post([world, c] {
            c->posted = true;
            c->ranOnMain = world->MainThread().IsMainThread();
        });
    });
    // After the join the work is certainly queued, so the check below shows that Post from another
    // thread only queues and does not run the work on the spot.
    worker.join();
    EXPECT_FALSE(c->posted);
    w.Frames(1);
    EXPECT_TRUE(c->posted);
    EXPECT_TRUE(c->ranOnMain);
    EXPECT_TRUE(c->sawPosted) << "queued work runs before this frame's updates";
}

}  // namespace
