// Scenes: the build's list, asynchronous loads, kept objects, and refused builds.
#include <gtest/gtest.h>

#include "support/test_world.h"

using engine::ObjectHandle;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {

// Three small scenes whose Recorders write lines such as "first:Update" into one journal, so the
// order of steps across two scenes can be read from a single list.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        w->RegisterScene("First", [this](engine::World& world, std::string&) {
            world.CreateObject("FirstRoot")->AddComponent<Recorder>(&journal, "first");
            return true;
        });
        w->RegisterScene("Second", [this](engine::World& world, std::string&) {
            ObjectHandle root = world.CreateObject("SecondRoot");
            world.CreateObject("Child", root)->AddComponent<Recorder>(&journal, "second");
            return true;
        });
        // Creates an object before it fails, so a refused build really has something to throw
        // away. The text put into `error` is what the log line must repeat.
        w->RegisterScene("Broken", [](engine::World& world, std::string& error) {
            world.CreateObject("HalfBuilt");
            error = "the data is bad";
            return false;
        });
    }
    // Declared before the world and so destroyed after it: the Recorders in the world hold its
    // address.
    std::vector<std::string> journal;
    TestWorld w;
};

TEST_F(SceneTest, TheFirstRegisteredSceneStartsTheBuildList) {
    EXPECT_EQ(w->SceneList(), (std::vector<std::string>{"First", "Second", "Broken"}));
    EXPECT_TRUE(w->HasScene("Second"));
    // Scene names are matched with their case: "second" is not "Second".
    EXPECT_FALSE(w->HasScene("second"));
}

TEST_F(SceneTest, LoadIsServedAtTheEndOfTheFrameOldObjectsFirst) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    ObjectHandle firstRoot = w->Find("FirstRoot");
    // Runs First for a frame and then empties the journal, so its Awake and other starting steps
    // do not appear in the comparison below.
    w.Frames(1);
    journal.clear();
    w->LoadScene("Second");
    EXPECT_EQ(w->CurrentSceneName(), "First") << "nothing happens until the frame ends";
    EXPECT_TRUE(firstRoot);
    // The request is served inside this call: First gets its normal Update and is replaced when
    // the frame ends.
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "Second");
    EXPECT_FALSE(firstRoot);
    EXPECT_TRUE(w->Find("SecondRoot/Child"));
    // The old scene is fully taken down before the new components wake, and Second has no Update
    // in the frame that brought it in. A refused build leaves the old scene untouched, so the
    // provider itself must run before this teardown; only Awake and OnEnable wait for it.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:Update", "first:OnDisable", "first:OnDestroy", "second:Awake", "second:OnEnable"}));
}

TEST_F(SceneTest, KeptObjectsSurviveLoads) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    ObjectHandle keeper = w->CreateObject("Keeper");
    ObjectHandle keeperChild = w->CreateObject("Inner", keeper);
    w->KeepAcrossLoads(keeperChild);  // keeps the whole tree from its root
    ASSERT_TRUE(w->LoadSceneNow("Second"));
    // The second load shows that being kept is not used up by the first one.
    ASSERT_TRUE(w->LoadSceneNow("First"));
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(keeperChild);
    EXPECT_EQ(w->Find("Keeper/Inner"), keeperChild);
}

TEST_F(SceneTest, AKeptObjectKeepsItsChildrenAndTheirComponentsThroughALoad) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    ObjectHandle keeper = w->CreateObject("Keeper");
    ObjectHandle left = w->CreateObject("Left", keeper);
    ObjectHandle leaf = w->CreateObject("Leaf", left);
    auto leftRecorder = left->AddComponent<Recorder>(&journal, "left");
    auto leafRecorder = leaf->AddComponent<Recorder>(&journal, "leaf");
    w->KeepAcrossLoads(keeper);
    // A child made after the call belongs to the kept tree too.
    ObjectHandle right = w->CreateObject("Right", keeper);
    auto rightRecorder = right->AddComponent<Recorder>(&journal, "right");
    w.Frames(1);
    // From here on the journal holds only what happens around the load, which is checked line by
    // line below.
    journal.clear();

    w->LoadScene("Second");
    w.Frames(1);  // served at the end of this frame
    ASSERT_EQ(w->CurrentSceneName(), "Second");
    EXPECT_FALSE(w->Find("FirstRoot")) << "the old scene goes";
    ASSERT_TRUE(keeper);
    ASSERT_EQ(keeper->ChildCount(), 2);
    // The handles are compared with those taken before the load, so a tree that was copied into
    // the new scene would fail even with the same names and shape.
    EXPECT_EQ(keeper->GetChild(0), left) << "children keep their order";
    EXPECT_EQ(keeper->GetChild(1), right);
    EXPECT_EQ(w->Find("Keeper/Left/Leaf"), leaf);
    // The whole tree belongs to the persistent scene, including Right, which was made after
    // KeepAcrossLoads was called on its parent.
    for (const ObjectHandle& o : {keeper, left, leaf, right}) EXPECT_EQ(o->Scene(), engine::SceneObject::kPersistent) << o->Name();
    ASSERT_TRUE(leftRecorder);
    ASSERT_TRUE(leafRecorder);
    ASSERT_TRUE(rightRecorder);
    EXPECT_EQ(left->GetComponent<Recorder>(), leftRecorder);
    EXPECT_EQ(leaf->GetComponent<Recorder>(), leafRecorder);
    // The scenes' own Recorders may write anything, but the kept ones only ":Update". An
    // OnDisable, OnDestroy or second Awake from "left", "leaf" or "right" would mean that the load
    // had taken them down or started them again.
    for (const std::string& line : journal) {
        EXPECT_TRUE(line.starts_with("first:") || line.starts_with("second:") || line.ends_with(":Update")) << line;
    }

    const int before = leafRecorder->updates;
    w.Frames(2);
    EXPECT_EQ(leafRecorder->updates, before + 2) << "kept components go on ticking in the new scene";
    // All three Recorders were added before the first frame, so their counts stay equal unless the
    // load skipped one of them.
    EXPECT_EQ(rightRecorder->updates, leftRecorder->updates);
}

TEST_F(SceneTest, AnUnknownNameLoadsNothingAndWritesOneLine) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    engine::LogCapture log;
    w->LoadScene("Nowhere");
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "First");
    EXPECT_TRUE(w->Find("FirstRoot"));
    // Exactly one line for the request and the frame that serves it: the failure is not reported
    // twice.
    ASSERT_EQ(log.CountPrefix("SCENE: cannot load"), 1);
    EXPECT_TRUE(log.Contains("SCENE: cannot load scene 'Nowhere': it is not in the build's scene list"));
}

// The provider of "Broken" fails after making an object. The handle, the object count and the
// journal together show that First was neither rebuilt nor disturbed, and that HalfBuilt is gone.
TEST_F(SceneTest, ARefusedBuildLeavesTheRunningSceneUntouched) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    ObjectHandle firstRoot = w->Find("FirstRoot");
    const size_t objects = w->ObjectCount();
    w.Frames(1);
    journal.clear();
    engine::LogCapture log;
    w->LoadScene("Broken");
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "First");
    EXPECT_TRUE(firstRoot);
    EXPECT_FALSE(w->Find("HalfBuilt"));
    EXPECT_EQ(w->ObjectCount(), objects);
    // First had its ordinary Update and nothing else; an OnDisable here would mean that the old
    // scene was taken down before the build was known to succeed.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:Update"}));
    EXPECT_TRUE(log.Contains("SCENE: cannot load scene 'Broken': the data is bad"));
}

TEST_F(SceneTest, TheLastRequestOfAFrameWins) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    w->LoadScene("Second");
    w->LoadScene("First");
    // Read after both requests and before the frame, so the +1 below proves a single load. If
    // Second had been served first and First after it, the serial would have gone up by 2.
    const uint32_t serial = w->CurrentSceneSerial();
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "First");
    EXPECT_EQ(w->CurrentSceneSerial(), serial + 1) << "reloading the same scene makes it anew";
}

// A scene whose files are still coming is served once they are in, the running scene going on
// meanwhile; one whose files failed to come fails as a refused build does, to the handler; a
// later request still wins over a waiting one.
TEST_F(SceneTest, AGatedSceneWaitsForItsFilesAndFailsWhenTheyCannotCome) {
    ASSERT_TRUE(w->LoadSceneNow("First"));
    // The gate reads this variable by reference, so the test changes the answer for Second between
    // frames without setting a new gate.
    auto second = engine::World::SceneFiles::Waiting;
    // The gate is asked about other scenes too and lets them through. `why` is filled only
    // together with Failed, and becomes the error passed to the handler and the log.
    w->SetSceneGate([&](const std::string& scene, std::string& why) {
        if (scene != "Second") return engine::World::SceneFiles::Ready;
        if (second == engine::World::SceneFiles::Failed) why = "its files could not be downloaded";
        return second;
    });
    std::vector<std::string> failures;
    w->OnSceneLoadFailed([&](const std::string& scene, const std::string& error) { failures.push_back(scene + ": " + error); });

    w->LoadScene("Second");
    // Several frames pass with the answer still Waiting: the request is kept and asked about
    // again, while First goes on running.
    w.Frames(3);
    EXPECT_EQ(w->CurrentSceneName(), "First");
    EXPECT_TRUE(w->Find("FirstRoot"));
    second = engine::World::SceneFiles::Ready;
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "Second") << "the waiting load is served once the files are in";

    second = engine::World::SceneFiles::Waiting;
    w->LoadScene("Second");
    w.Frames(1);
    w->LoadScene("First");
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "First");
    second = engine::World::SceneFiles::Ready;
    // Second's files are ready by now, so a request still held for it would be served in these
    // frames.
    w.Frames(2);
    EXPECT_EQ(w->CurrentSceneName(), "First") << "the later request replaced the waiting one";

    second = engine::World::SceneFiles::Failed;
    engine::LogCapture log;
    w->LoadScene("Second");
    // Two frames but one entry in `failures`: a failed request is dropped and not tried again in
    // the next frame.
    w.Frames(2);
    EXPECT_EQ(w->CurrentSceneName(), "First");
    EXPECT_EQ(failures, (std::vector<std::string>{"Second: its files could not be downloaded"}));
    EXPECT_TRUE(log.Contains("SCENE: cannot load scene 'Second': its files could not be downloaded"));
    // The gate still answers Failed at this point, so the load can only succeed by going past it.
    EXPECT_TRUE(w->LoadSceneNow("Second")) << "loading now does not ask the gate";
}

}  // namespace
