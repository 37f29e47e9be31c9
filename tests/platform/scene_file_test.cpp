// Scene files: a fixture scene that uses every feature, a table of refused files (each naming
// file, line, object path and field, and each leaving the running scene as it was), and the
// build's scene list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "support/test_world.h"

using engine::Color;
using engine::ObjectHandle;
using engine::Ref;
using engine::SceneFileError;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

// The fixtures folder comes from the build as a macro and must expand to a string literal. The
// expected errors further down are joined from this same string, so a path matches only if the
// loader reports it under exactly this prefix.
const std::string kDir = std::string(ATELIER_FIXTURES_DIR) + "/scenes";

// A plain value, not a component: it is registered with AddRecord and appears in scene data only
// as an item of SceneProbe::Stitches.
struct SceneStitch {
    float Spacing = 0;
    int Count = 0;
};

// Id is what tells one marker from another. The tests read it to prove which component a
// reference, a prefab or a parameter ended up with.
class SceneMarker : public engine::Component {
public:
    int Id = 0;
};

// Has a field of each kind that the fixtures fill: numbers, a switch, text, a vector, a colour,
// single references to an object and to a component, and lists of references and of records.
class SceneProbe : public engine::Component {
public:
    // Takes a copy of Count at the moment of Awake. If the builder ran the creation steps before
    // it set the fields, the copy would hold 0 where the good scene expects 42.
    void Awake() override { countAtAwake = Count; }

    int Count = 0;
    float Speed = 0;
    bool Flag = false;
    std::string Label;
    Vec3 Offset;
    Color Tint;
    ObjectHandle Target;
    Ref<SceneMarker> Partner;
    std::vector<ObjectHandle> Targets;
    std::vector<SceneStitch> Stitches;
    // Starts at -1 so that a probe whose Awake never ran differs from one that ran too early,
    // which would hold Count's default of 0. It is not registered, so a scene file has no name for
    // it.
    int countAtAwake = -1;
};

// InOrder and Reversed are filled from the children of one object, in opposite orders. Markers
// holds a component of each child instead of the child itself.
class SceneLists : public engine::Component {
public:
    std::vector<ObjectHandle> InOrder;
    std::vector<ObjectHandle> Reversed;
    std::vector<Ref<SceneMarker>> Markers;
};

// Runs in the SetUp of each test against the one global registry. When several tests share a
// process the same types are registered again, so the registry has to accept a repeated
// registration.
void RegisterTestTypes() {
    auto& registry = engine::TypeRegistry::Global();
    registry.AddRecord<SceneStitch>("SceneStitch").Field("Spacing", &SceneStitch::Spacing).Field("Count", &SceneStitch::Count);
    registry.Add<SceneMarker>("SceneMarker").Field("Id", &SceneMarker::Id);
    // The strings are the keys that scene files use, and they also appear in the expected messages
    // ("SceneProbe has no field 'Cuont'"). A rename here must be matched in the fixtures and in
    // the table of refused files.
    registry.Add<SceneProbe>("SceneProbe")
        .Field("Count", &SceneProbe::Count)
        .Field("Speed", &SceneProbe::Speed)
        .Field("Flag", &SceneProbe::Flag)
        .Field("Label", &SceneProbe::Label)
        .Field("Offset", &SceneProbe::Offset)
        .Field("Tint", &SceneProbe::Tint)
        .Field("Target", &SceneProbe::Target)
        .Field("Partner", &SceneProbe::Partner)
        .Field("Targets", &SceneProbe::Targets)
        .Field("Stitches", &SceneProbe::Stitches);
    registry.Add<SceneLists>("SceneLists")
        .Field("InOrder", &SceneLists::InOrder)
        .Field("Reversed", &SceneLists::Reversed)
        .Field("Markers", &SceneLists::Markers);
}

// Gives each test a new world in which "Base" and "Good" are registered but not loaded. A test
// loads what it needs with LoadSceneNow and finds the reason for a failure in lastError.
class SceneFileTest : public ::testing::Test {
protected:
    // Registering a scene only stores its builder; the file is read when the scene is loaded. The
    // types and the asset root therefore have to be in place before the first load, which is left
    // to the tests.
    void SetUp() override {
        RegisterTestTypes();
        w->GetAssets().SetRoot(kDir);
        AddScene("Base", kDir + "/base.scene");
        AddScene("Good", kDir + "/good.scene");
    }
    // Registers a scene built from `file` (the world reads the fixtures folder), keeping its error.
    void AddScene(const std::string& name, const std::string& file) {
        // The file name is captured by copy because callers pass temporaries, while the builder
        // runs later, at each load of the scene. The pointer to the fixture stays valid since the
        // world is a member of it.
        w->RegisterScene(name, [this, file](engine::World& world, std::string& why) {
            // Cleared first, so that a load never shows the error of the one before it. The table
            // of refused files depends on this, as it makes many failing loads in one test.
            lastError = {};
            if (engine::BuildSceneFromFile(world, file, lastError)) return true;
            // This text is what the world puts after "cannot load scene '...': " in its log line;
            // the refused-file test compares the two.
            why = lastError.ToString();
            return false;
        });
    }
    // Compares axis by axis with a tolerance of 1e-4, since positions along a path and rotations
    // come out of float arithmetic. The text in `what` tells which of several similar checks
    // failed.
    static void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }

    TestWorld w;
    // Describes the latest build made through AddScene. It is only meaningful after a load has
    // returned false.
    SceneFileError lastError;
};

// Lookups that later lines go through use ASSERT, so a missing object ends the test instead of
// being used through an empty handle. Plain values use EXPECT, so one run reports all that differ.
TEST_F(SceneFileTest, GoodSceneBuildsObjectsFieldsAndReferences) {
    ASSERT_TRUE(w->LoadSceneNow("Good")) << lastError.ToString();
    EXPECT_EQ(w->CurrentSceneName(), "Good");
    EXPECT_FLOAT_EQ(w->MainCamera().Size(), 6.5f);
    EXPECT_FLOAT_EQ(w->MainCamera().Aspect(), 1.7708334f);

    ObjectHandle desk = w->Find("Desk");
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->Tag(), "Furniture");
    ExpectNear(desk->LocalPosition(), {1, 2, 3}, "position");
    ExpectNear(desk->LocalRotation(), {0, 0, 90}, "rotation");
    ExpectNear(desk->LocalScale(), {2, 3, 1}, "a two-item scale keeps z at 1");
    // Find takes a path of names joined by slashes, and it also finds inactive objects: Drawer is
    // found here although its ActiveSelf is false.
    ObjectHandle drawer = w->Find("Desk/Drawer");
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(drawer->ActiveSelf());

    Ref<SceneProbe> probe = desk->GetComponent<SceneProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Count, 42);
    EXPECT_EQ(probe->countAtAwake, 42) << "fields are set before the creation steps";
    EXPECT_FLOAT_EQ(probe->Speed, 2.5f);
    EXPECT_TRUE(probe->Flag);
    EXPECT_EQ(probe->Label, "hello");
    EXPECT_EQ(probe->Offset, (Vec3{1, 2, 0}));
    EXPECT_FLOAT_EQ(probe->Tint.r, 1.0f);
    // An alpha of 128 out of 255 is about 0.50196, not 0.5. The tolerance of 1e-6 is tight enough
    // to tell the two apart.
    EXPECT_NEAR(probe->Tint.a, 128.0f / 255.0f, 1e-6f);
    // Close comes after Desk in the file, so it does not exist yet when Desk's fields are first
    // met. References can only be resolved once the objects they name have been made; the last
    // check of this test covers the opposite direction.
    EXPECT_EQ(probe->Target, w->Find("Canvas/Panel/Close")) << "a reference to an object defined later";
    ObjectHandle panel = w->Find("Canvas/Panel");
    ASSERT_TRUE(probe->Partner);
    EXPECT_EQ(probe->Partner->Id, 5) << "a component reference takes the object's first component of the type";
    // Compares the reference itself and not just the Id, so another marker that happened to hold 5
    // would not pass.
    EXPECT_EQ(probe->Partner, panel->GetComponents<SceneMarker>()[0]);
    // A null item keeps its place in the list. If it were dropped, the size would be 2 and later
    // items would move down by one.
    ASSERT_EQ(probe->Targets.size(), 3u);
    EXPECT_EQ(probe->Targets[0], desk);
    EXPECT_EQ(probe->Targets[1], w->Find("Canvas"));
    EXPECT_FALSE(probe->Targets[2]) << "null is an empty reference";
    ASSERT_EQ(probe->Stitches.size(), 2u);
    EXPECT_FLOAT_EQ(probe->Stitches[0].Spacing, 0.5f);
    EXPECT_EQ(probe->Stitches[1].Count, 9);
    // A disabled component is still found by GetComponent, and its fields are filled as usual: Id
    // is 11 although Enabled() is false.
    Ref<SceneMarker> disabled = desk->GetComponent<SceneMarker>();
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->Enabled());
    EXPECT_EQ(disabled->Id, 11);
    EXPECT_EQ(w->Find("Canvas/Panel/Close")->GetComponent<SceneProbe>()->Target, drawer) << "a reference to an object defined earlier";
}

// Two instances of one prefab are compared, "Mask" without overrides and "BigMask" with them. The
// plain one is read again at the end, which would show an override written back into the shared
// prefab: its Count must still be 1 while BigMask has 2.
TEST_F(SceneFileTest, PrefabsAreExpandedWithOverrides) {
    ASSERT_TRUE(w->LoadSceneNow("Good")) << lastError.ToString();
    ObjectHandle mask = w->Find("Mask");
    ASSERT_TRUE(mask) << "an instance without overrides keeps the prefab's name";
    ExpectNear(mask->LocalPosition(), {0, 0, -1}, "prefab position");
    EXPECT_EQ(mask->GetComponent<SceneProbe>()->Label, "mask");
    EXPECT_EQ(w->Find("Mask/Shine")->GetComponent<SceneMarker>()->Id, 7);

    ObjectHandle big = w->Find("BigMask");
    ASSERT_TRUE(big);
    EXPECT_FALSE(big->ActiveSelf());
    EXPECT_EQ(big->Tag(), "Big");
    ExpectNear(big->LocalPosition(), {5, 5, 0}, "the instance's position replaces the prefab's");
    // Overrides are merged by component type. If the instance's entry were added as a further
    // component, there would be two probes here, one with the prefab's values and one with the
    // instance's.
    ASSERT_EQ(big->GetComponents<SceneProbe>().size(), 1u) << "an entry of the prefab's type changes that component";
    EXPECT_EQ(big->GetComponent<SceneProbe>()->Count, 2);
    EXPECT_EQ(big->GetComponent<SceneProbe>()->Label, "mask") << "fields the instance does not name stay";
    EXPECT_EQ(big->GetComponent<SceneMarker>()->Id, 8);
    EXPECT_TRUE(w->Find("BigMask/Shine"));
    EXPECT_TRUE(w->Find("BigMask/Extra")) << "children are added after the prefab's";
    EXPECT_EQ(w->Find("Badge2")->Tag(), "Badge") << "a prefab defined in the scene file itself";
    EXPECT_EQ(w->Find("Mask")->GetComponent<SceneProbe>()->Count, 1) << "instances do not share state";
}

TEST_F(SceneFileTest, ListsTakeAnObjectsChildrenAndPrefabsTakeParameters) {
    AddScene("Lists", kDir + "/lists_and_params.scene");
    ASSERT_TRUE(w->LoadSceneNow("Lists")) << lastError.ToString();
    auto lists = w->Find("Lists")->GetComponent<SceneLists>();
    // The children stand in the order C, A, B, which neither an ascending nor a descending sort by
    // name would give. It also means that rail[1] is Rail/A, which is what Sole's Target is
    // compared with below.
    const std::vector<ObjectHandle> rail = {w->Find("Rail/C"), w->Find("Rail/A"), w->Find("Rail/B")};
    EXPECT_EQ(lists->InOrder, rail) << "in the order of the children, not of their names";
    EXPECT_EQ(lists->Reversed, (std::vector<ObjectHandle>{rail[2], rail[1], rail[0]}));
    ASSERT_EQ(lists->Markers.size(), 3u);
    EXPECT_EQ(lists->Markers[0]->Id, 3) << "a list of components takes each child's";

    auto sole = w->Find("Sole")->GetComponent<SceneProbe>();
    EXPECT_EQ(sole->Label, "sole along Rail/A") << "parameters inside a text";
    // An int field refuses a text, as the wrong_value case shows. The 5 can only get here if a
    // parameter that makes up the whole value is passed on as a number and not pasted into a
    // string.
    EXPECT_EQ(sole->Count, 5) << "a whole-text parameter keeps its kind";
    EXPECT_EQ(sole->Target, rail[1]);
    EXPECT_EQ(w->Find("Sole")->LocalPosition(), (Vec3{1, 2, 0})) << "instance overrides still apply";
    EXPECT_EQ(w->Find("Sole/Badge")->GetComponent<SceneMarker>()->Id, 5) << "a nested prefab takes a parameter from its parent's";
    auto heel = w->Find("Heel")->GetComponent<SceneProbe>();
    EXPECT_EQ(heel->Label, "plain along Rail/B") << "defaults stand where the instance gives nothing";
    EXPECT_EQ(heel->Count, 1);
    // Heel gives no number of its own, so 1 stands in both places where Sole shows 5: the probe's
    // Count and the Id of the nested badge.
    EXPECT_EQ(w->Find("Heel/Badge")->GetComponent<SceneMarker>()->Id, 1);
}

// Covers three kinds of repeat under one parent: copies round a closed path, copies on a part of
// an open line, and copies turned to follow the path.
TEST_F(SceneFileTest, RepeatsPlaceCopiesEvenlyAlongThePath) {
    ASSERT_TRUE(w->LoadSceneNow("Good")) << lastError.ToString();
    ObjectHandle outline = w->Find("Outline");
    ASSERT_TRUE(outline);
    // The SVG square of side 200 is 2 world units, Y flipped, placed relative to Outline.
    const Vec3 expected[] = {{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {2, -1, -1}, {2, -2, -1}, {1, -2, -1}, {0, -2, -1}, {0, -1, -1}};
    // The square's outline is 4 x 2 = 8 world units long, so 8 copies stand 1 unit apart. On a
    // closed path the last copy stops one step short of the start: copy 7 is at (0, -1), because a
    // copy at distance 8 would lie on top of copy 0.
    for (int i = 0; i < 8; ++i) {
        ObjectHandle copy = w->Find("Outline/Mask" + std::to_string(i));
        ASSERT_TRUE(copy) << i;
        ExpectNear(copy->LocalPosition(), expected[i], "Mask" + std::to_string(i) + " (z from the prefab)");
        // The path is laid out in Outline's own space, and Outline stands at (10, 0, 0). Copy 2,
        // at (2, 0, -1) locally, is therefore at (12, 0, -1) in the world.
        ExpectNear(copy->Position(), expected[i] + Vec3{10, 0, 0}, "world position");
        EXPECT_TRUE(w->Find("Outline/Mask" + std::to_string(i) + "/Shine"));
    }
    // Indexes run from 0 to 7 for a count of 8. Find answers a missing path with an empty handle,
    // which is what is checked here.
    EXPECT_FALSE(w->Find("Outline/Mask8"));
    // These copies are numbered from 1. On a part of an open line both ends get a copy: a quarter
    // and three quarters of 4 units are x = 1 and x = 3, and three copies leave two gaps of 1
    // unit. The closed square above has as many gaps as copies.
    for (int n = 1; n <= 3; ++n) {
        ObjectHandle stitch = w->Find("Outline/Stitch" + std::to_string(n));
        ASSERT_TRUE(stitch) << n;
        ExpectNear(stitch->LocalPosition(), {static_cast<float>(n), 0, 0}, "from a quarter to three quarters of a polyline");
        EXPECT_TRUE(stitch->GetComponent<SceneMarker>());
    }
    const float angles[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        ObjectHandle arrow = w->Find("Outline/Arrow" + std::to_string(i));
        ASSERT_TRUE(arrow) << "the default pattern is the name then the index";
        // Brings the angle into 0 to 360 whichever way it is stored. fmod keeps the sign of its
        // first operand, so 360 is added first: -90 becomes 270, and 270 becomes 630 and then 270
        // again.
        const float turn = std::fmod(arrow->LocalRotation().z + 360.0f, 360.0f);
        EXPECT_NEAR(turn, angles[i], 1e-3f) << "orient turns each copy along the path";
    }
}

// Each row loads one bad file over the same running scene. Both halves matter: the error must
// point at the exact place, and nothing of the failed build may show in the world afterwards.
TEST_F(SceneFileTest, RefusedFilesNameTheirPlaceAndLeaveTheRunningScene) {
    struct Case {
        const char* file;
        // Relative to kDir. A null pointer means that the error lies in the scene file itself.
        const char* fileOfError;  // when the error is in an included file
        int line;
        // Names on the way down from the root, joined by slashes. It is empty when no object is
        // concerned, as for syntax and camera errors, and holds the prefab's name for an error in
        // a prefab's definition. An error in the repeat itself shows the name pattern unfilled, as
        // in "Root/Dot{repeat}".
        const char* objectPath;
        // The key at fault, with a dot for a key inside a block: "repeat.count", "with.outline",
        // "camera.size".
        const char* field;
        const char* message;
    };
    // Messages are compared in full, so a change of wording in the loader has to be made here too.
    const Case cases[] = {
        {"syntax", nullptr, 4, "", "", "syntax error at column 14: unterminated string (a string ends on the line it starts)"},
        {"unknown_type", nullptr, 4, "Root/Leaf", "type", "unknown component type 'NoSuchThing'"},
        {"unknown_field", nullptr, 7, "Root", "Cuont", "SceneProbe has no field 'Cuont'"},
        {"wrong_value", nullptr, 5, "Root/Leaf", "Count", "expected a whole number, found a text"},
        {"unknown_reference", nullptr, 6, "Root", "Target", "no object 'Root/Nope' in this scene (no child 'Nope' under 'Root')"},
        {"ambiguous", nullptr, 4, "User", "Targets", "item 1: ambiguous path: 2 objects are named 'Root/Twin'; give siblings distinct names"},
        {"missing_prefab", nullptr, 6, "Root/Maks", "prefab", "no prefab named 'Maks'"},
        {"bad_repeat", nullptr, 4, "Root/Dot{repeat}", "repeat.count", "expected a whole number from 1 to 10000"},
        {"repeat_arc", nullptr, 5, "Root/Dot{repeat}", "repeat.along", "art/loop.svg: <path id=\"arc\">: at character 7: elliptical arcs (A) are not supported; draw the curve with C"},
        {"wrong_component", nullptr, 4, "User", "Partner", "object 'Plain' has no SceneMarker"},
        {"bad_record", nullptr, 3, "User", "Stitches", "item 1: SceneStitch has no field 'Bogus'"},
        {"unknown_key", nullptr, 3, "Root/Leaf", "postion", "unknown key (an object has name, tag, active, position, rotation, scale, components, children, prefab, with and repeat)"},
        {"missing_param", nullptr, 4, "Sole", "with.outline", "prefab 'Piece' needs its parameter 'outline'"},
        {"unknown_param", nullptr, 5, "Sole", "with.outlin", "prefab 'Piece' has no parameter 'outlin'"},
        {"undeclared_param", nullptr, 3, "Piece", "", "no parameter named 'colour' (prefab 'Piece')"},
        {"bad_children_list", nullptr, 5, "User", "InOrder", "no object 'Rial' in this scene"},
        {"bad_include", "bad/broken.prefab", 4, "Broken", "Speed", "expected a finite number, found a boolean"},
        {"self_prefab", nullptr, 2, "Loop/Loop", "prefab", "prefab 'Loop' contains itself"},
        // Finite as a number of the file, infinite as the camera's float: it would draw nothing.
        {"huge_camera", nullptr, 2, "", "camera.size", "expected a number above 0, found a number"},
    };
    ASSERT_TRUE(w->LoadSceneNow("Base")) << lastError.ToString();
    // Steps two frames before the snapshot, so the state to be kept is that of a scene already
    // running and not of one just built.
    w.Frames(2);
    // Handles are kept, not names. A Base that was torn down and built again would have the same
    // names and the same count, but its objects would be different ones.
    const std::vector<ObjectHandle> roots = w->RootObjects();
    const size_t objects = w->ObjectCount();
    ObjectHandle inner = w->Find("Keep/Inner");
    // All rows share one world, and each adds its scene to it. Anything that a refused build left
    // behind would therefore also show in the rows after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = kDir + "/bad/" + c.file + ".scene";
        // The scene is registered under the row's file name, which is why the log line checked
        // below can be put together from c.file.
        AddScene(c.file, file);
        // Made inside the loop and before the load, so the line searched for has to come from this
        // row.
        engine::LogCapture log;
        EXPECT_FALSE(w->LoadSceneNow(c.file));
        // An error in an included file is reported under that file with its own line number:
        // bad_include expects bad/broken.prefab and not the scene that includes it.
        EXPECT_EQ(lastError.file, c.fileOfError ? kDir + "/" + c.fileOfError : file);
        EXPECT_EQ(lastError.line, c.line);
        EXPECT_EQ(lastError.objectPath, c.objectPath);
        EXPECT_EQ(lastError.field, c.field);
        if (c.message[0] == '/') {
            EXPECT_EQ(lastError.message, kDir + c.message);
        } else {
            EXPECT_EQ(lastError.message, c.message);
        }
        EXPECT_TRUE(log.Contains("SCENE: cannot load scene '" + std::string(c.file) + "': " + lastError.ToString()));
        // The running scene is exactly as it was.
        EXPECT_EQ(w->CurrentSceneName(), "Base");
        EXPECT_EQ(w->RootObjects(), roots);
        EXPECT_EQ(w->ObjectCount(), objects);
        EXPECT_EQ(w->Find("Keep/Inner"), inner);
        // The camera is not among the objects counted above, so a changed camera would pass those
        // checks. 4.0 and 1.5 are the values that Base set.
        EXPECT_FLOAT_EQ(w->MainCamera().Size(), 4.0f) << "the camera block applies only on success";
        EXPECT_FLOAT_EQ(w->MainCamera().Aspect(), 1.5f);
    }
    // One more frame shows that no refused load is still waiting to be served at the end of a
    // frame.
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "Base");
}

// The braces fill file, line, object path, field and message in that order. Empty parts vanish
// together with their punctuation, and a line of 0 means unknown: "a.scene: field ..." and not
// "a.scene:0: ...".
TEST(SceneFileError, ToStringNamesWhatIsKnown) {
    EXPECT_EQ((SceneFileError{"a.scene", 12, "Canvas/Play", "sceneNumber", "expected a whole number, found a text"}).ToString(),
              "a.scene:12: object 'Canvas/Play', field 'sceneNumber': expected a whole number, found a text");
    EXPECT_EQ((SceneFileError{"a.scene", 3, "", "", "syntax error at column 2: x"}).ToString(), "a.scene:3: syntax error at column 2: x");
    EXPECT_EQ((SceneFileError{"a.scene", 0, "", "include", "cannot open 'b'"}).ToString(), "a.scene: field 'include': cannot open 'b'");
}

// The file is the same one that other tests load as "Base", so only the place of the call can be
// the reason for the refusal. The builder must run inside a function given to RegisterScene, while
// the world is staging.
TEST(SceneFile, BuildingOutsideAProviderIsRefused) {
    TestWorld w;
    SceneFileError error;
    EXPECT_FALSE(engine::BuildSceneFromFile(*w, kDir + "/base.scene", error));
    EXPECT_EQ(error.message, "scene files are built while the world is staging (from a scene provider)");
    EXPECT_EQ(w->ObjectCount(), 0u);
}

// Writes its own small project folder, because the tests need a different build.json or generated
// scenes each time. The list itself is left to each test; SetUp only provides the two scenes that
// a list can name.
class BuildListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: ctest runs tests side by side.
        dir = testing::TempDir() + "scene_file_build_list_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
              std::to_string(getpid());
        // A run that was killed never reached TearDown, and process ids are used again, so an old
        // folder may still be there. Removing a folder that does not exist is not an error.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/scenes");
        Write("scenes/Menu.scene", "{\"objects\": [{\"name\": \"Title\"}]}");
        Write("scenes/Play.scene", "{\"objects\": [{\"name\": \"Board\"}]}");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the next
    // line can read the whole file. An existing file is replaced, which lets one test write
    // build.json many times. The folder must already exist.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir + "/" + relative) << text; }
    std::string dir;
};

TEST_F(BuildListTest, RegistersTheListedScenesInOrder) {
    // The comment line and the comma after the last item are part of the test: the list's reader
    // accepts both.
    Write("scenes/build.json", "// start scene first\n{\"scenes\": [\"Menu\", \"Play\",]}");
    TestWorld w;
    w->GetAssets().SetRoot(dir);
    std::string error;
    ASSERT_TRUE(engine::RegisterBuildScenes(*w, error)) << error;
    EXPECT_EQ(w->SceneList(), (std::vector<std::string>{"Menu", "Play"}));
    // Loads the second entry first, so the order of the list does not limit what can be loaded.
    // Going on to Menu must take Board away again.
    ASSERT_TRUE(w->LoadSceneNow("Play"));
    EXPECT_TRUE(w->Find("Board"));
    ASSERT_TRUE(w->LoadSceneNow("Menu"));
    EXPECT_TRUE(w->Find("Title"));
    EXPECT_FALSE(w->Find("Board"));
}

// A list is taken whole or not at all. In the first row Menu is a good entry and stands before the
// bad one, yet SceneList() must stay empty, so entries cannot be registered while the list is
// still being checked.
TEST_F(BuildListTest, ABadListIsRefusedAndRegistersNothing) {
    const std::string list = dir + "/scenes/build.json";
    struct Case {
        const char* text;
        std::string message;
    };
    // The number after the path is the line of the entry at fault: "Missing" stands after a line
    // break, hence 2. The unterminated list also gives a column, which points at the opening
    // bracket: in {"scenes": [ the bracket is character 12.
    const Case cases[] = {
        {"{\"scenes\": [\"Menu\",\n \"Missing\"]}", list + ":2: scene 'Missing' has no file " + dir + "/scenes/Missing.scene"},
        {"{\"scenes\": [\"Menu\", \"Menu\"]}", list + ":1: scene 'Menu' is listed twice"},
        {"{\"scenes\": []}", list + ":1: expected a non-empty list of scene names"},
        {"{\"scenes\": [3]}", list + ":1: expected a scene name, found a number"},
        {"[\"Menu\"]", list + ":1: expected {\"scenes\": [\"Name\", ...]}"},
        {"{\"scenes\": [\"Menu\"], \"extra\": 1}", list + ":1: expected {\"scenes\": [\"Name\", ...]}"},
        {"{\"scenes\": [\"Menu\"", list + ":1:12: unterminated list: '[' without ']'"},
    };
    for (const Case& c : cases) {
        Write("scenes/build.json", c.text);
        // A new world for each row, so that an entry registered for one list could not be seen in
        // the check of another.
        TestWorld w;
        w->GetAssets().SetRoot(dir);
        std::string error;
        EXPECT_FALSE(engine::RegisterBuildScenes(*w, error)) << c.text;
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(w->SceneList().empty()) << c.text;
    }
    // With the list gone there is no line to name, so the message carries only the path.
    std::filesystem::remove(list);
    TestWorld w;
    w->GetAssets().SetRoot(dir);
    std::string error;
    EXPECT_FALSE(engine::RegisterBuildScenes(*w, error));
    EXPECT_EQ(error, list + ": cannot open the file");
}

}  // namespace

namespace {

// Each level of prefabs and repeats is within its own bound, but their product is capped too:
// a chain of two-child prefabs 20 deep (a million objects) or a repeat of 10,000 inside another
// is refused at the object that passes the cap, with nothing left built.
TEST_F(BuildListTest, AFileThatExpandsToTooManyObjectsIsRefusedByFileAndLine) {
    std::string chain = "{\"prefabs\": {\n  \"P0\": {\"name\": \"Leaf\"},\n";
    for (int level = 1; level <= 20; ++level) {
        const std::string below = "{\"prefab\": \"P" + std::to_string(level - 1) + "\"}";
        chain += "  \"P" + std::to_string(level) + "\": {\"name\": \"N\", \"children\": [" + below + ", " + below + "]},\n";
    }
    chain += "},\n\"objects\": [{\"prefab\": \"P20\"}]}\n";
    Write("scenes/Chain.scene", chain);
    const std::string line = "{\"points\": [[0, 0], [1, 0]]}";
    Write("scenes/Repeats.scene", "{\"objects\": [\n{\"name\": \"Row\", \"repeat\": {\"count\": 10000, \"along\": " + line +
                                      "},\n \"children\": [\n  {\"name\": \"Dot\", \"repeat\": {\"count\": 10000, \"along\": " + line + "}}]}]}\n");
    // Two repeats of 10,000 side by side make exactly 20,000 objects. This has to build, so only
    // going above the cap is refused.
    Write("scenes/AtTheCap.scene", "{\"objects\": [{\"name\": \"Dot\", \"repeat\": {\"count\": 10000, \"along\": " + line +
                                       "}}, {\"name\": \"Dash\", \"repeat\": {\"count\": 10000, \"along\": " + line + "}}]}\n");
    const struct {
        const char* scene;
        std::string message;  // empty: builds
    } cases[] = {
        {"scenes/Chain.scene", "scenes/Chain.scene:2: object 'N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/Leaf': the scene expands to more than 20000 objects (count its prefabs and repeats)"},
        {"scenes/Repeats.scene", "scenes/Repeats.scene:4: object 'Row1/Dot': the scene expands to more than 20000 objects (count its prefabs and repeats)"},
        {"scenes/AtTheCap.scene", ""},
    };
    for (const auto& c : cases) {
        TestWorld w;
        w->GetAssets().SetRoot(dir);
        SceneFileError error;
        // The builder holds references to c and error. That works because the world, the row and
        // the error all live in the same pass of the loop, and the load happens within it.
        w->RegisterScene("S", [&](engine::World& world, std::string&) { return engine::BuildSceneFromFile(world, c.scene, error); });
        EXPECT_EQ(w->LoadSceneNow("S"), c.message.empty()) << c.scene;
        if (c.message.empty()) {
            EXPECT_EQ(w->ObjectCount(), engine::kMaxSceneObjects) << c.scene;
            continue;
        }
        // The scene was given as a path relative to the asset root, but the error names it with
        // the root in front.
        EXPECT_EQ(error.ToString(), dir + "/" + c.message);
        EXPECT_EQ(w->ObjectCount(), 0u) << "nothing is left of a refused file";
    }
}

}  // namespace
