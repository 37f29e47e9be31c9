// The rendering model: sprites read through Assets and their codec, draw sizes and quads, draw
// order, what is left out of the render list, and which masks apply to a sprite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/render.h"
#include "support/test_world.h"

using engine::DataValue;
using engine::DrawItem;
using engine::DrawKind;
using engine::DrawMode;
using engine::MaskInteraction;
using engine::SpriteAsset;
using engine::SpriteMask;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

// A content folder of its own, removed afterwards.
class TempContent {
public:
    // Needs a running test, because current_test_info() is null outside one. The test name keeps
    // folders of different tests apart, and an old folder of the same name is removed first, as a
    // run that crashed would have skipped the destructor. The art folder is made here because an
    // ofstream does not create directories.
    TempContent() {
        root_ = fs::temp_directory_path() / ("atelier_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "art");
    }
    ~TempContent() { fs::remove_all(root_); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight away. Writing to an existing path replaces its content, which the cache
    // test uses to change a picture behind the cache.
    void Write(const std::string& path, const std::string& text) const { std::ofstream(root_ / path) << text; }
    std::string Root() const { return root_.string(); }

private:
    fs::path root_;
};

// Refuses every object path. It does not override GetAssets, so it also serves as the context that
// has no content folder, and the codec test derives from it to supply one.
class NoReferences : public engine::FieldContext {
public:
    engine::ObjectHandle ResolveObject(std::string_view path, std::string& error) override {
        error = "no object '" + std::string(path) + "'";
        return {};
    }
};

// A loaded-looking sprite of `w` x `h` world units, without touching the disk.
SpriteAsset Sprite(const std::string& path, float w, float h) {
    SpriteAsset s;
    s.path = path;
    s.naturalSize = {w, h};
    // The box is in picture units, 100 to a world unit, the same ratio the cache tests expect of
    // real files: a viewBox 100 wide gives a natural width of 1.
    s.box = {0, 0, w * 100, h * 100};
    return s;
}

// Puts each sprite on a new object of its own, so the order of calls is the creation order that
// breaks ties in drawing. The returned reference is to the renderer; tests reach the object
// through Object() to move, hide or parent it.
engine::Ref<SpriteRenderer> AddSprite(TestWorld& w, const std::string& name, Vec3 position, int order = 0,
                                      SpriteAsset sprite = Sprite("art/a.svg", 1, 1)) {
    engine::ObjectHandle o = w->CreateObject(name);
    o->SetPosition(position);
    auto r = o->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

// Leaves the sorting order limits and the alpha cutoff at their defaults, so a test that depends
// on either sets it on the returned mask.
engine::Ref<SpriteMask> AddMask(TestWorld& w, const std::string& name, Vec3 position, float side) {
    engine::ObjectHandle o = w->CreateObject(name);
    o->SetPosition(position);
    auto m = o->AddComponent<SpriteMask>();
    m->sprite = Sprite("art/mask.svg", side, side);
    return m;
}

// Keeps the order of the list, so comparing the result also checks the draw order. Each source is
// followed back to its component, so call this while the world that produced the items still holds
// them.
std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> names;
    for (const DrawItem& item : items) names.push_back(item.source.Get()->Object().Name());
    return names;
}

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// --- The sprite cache and the scene codec ----------------------------------------------------

TEST(RenderSpriteCache, ReadsTheNaturalSizeOnceAndKeepsIt) {
    TempContent content;
    content.Write("art/card.svg", R"(<svg viewBox="-50 -60 100 120"></svg>)");
    engine::Assets cache(content.Root());

    const SpriteAsset card = cache.Sprite("art/card.svg");
    EXPECT_FALSE(card.missing);
    EXPECT_EQ(card.path, "art/card.svg");
    ExpectNear(card.naturalSize, {1.0f, 1.2f}, "natural size");
    ExpectNear(card.pivot, {0.5f, 0.5f}, "pivot at the viewBox centre");

    // A second load is served from the cache: the file is not read again.
    content.Write("art/card.svg", R"(<svg viewBox="0 0 500 500"></svg>)");
    ExpectNear(cache.Sprite("art/card.svg").naturalSize, {1.0f, 1.2f}, "cached size");
    EXPECT_EQ(cache.SpriteCache().Size(), 1u);
    cache.Clear();
    // Clearing forgets the old entry, so the rewritten file is read now: 500 units / 100 = 5 on
    // each axis.
    ExpectNear(cache.Sprite("art/card.svg").naturalSize, {5, 5}, "size after clearing");

    EXPECT_FALSE(cache.Sprite("").IsSet());
}

TEST(RenderSpriteCache, MissingOrBrokenFilesGiveAPlaceholderAndOneLogLineEach) {
    TempContent content;
    content.Write("art/broken.svg", R"(<svg viewBox="0 0 ten 10"/>)");
    engine::Assets cache(content.Root());
    // Must exist before the first load, because a bad file is logged only on its first read and
    // the line would otherwise not be captured.
    engine::LogCapture log;

    // Three rounds over two bad paths make six loads but only two log lines, so the failed results
    // have to be cached as well as the good ones.
    for (int i = 0; i < 3; ++i) {
        const SpriteAsset gone = cache.Sprite("art/x.svg");
        EXPECT_TRUE(gone.missing);
        EXPECT_TRUE(gone.IsSet());
        ExpectNear(gone.naturalSize, {1, 1}, "placeholder size");
        EXPECT_TRUE(cache.Sprite("art/broken.svg").missing);
    }
    EXPECT_EQ(log.CountPrefix("RENDER: cannot read sprite art/x.svg: no such file under " + content.Root()), 1);
    EXPECT_EQ(log.CountPrefix("RENDER: cannot read sprite art/broken.svg: viewBox \"0 0 ten 10\" is not four numbers"), 1);
    // The prefix counts above cannot notice unrelated lines; the total rules out any further one.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(RenderSpriteCache, SceneFilesGiveSpritesAsTextPaths) {
    TempContent content;
    content.Write("art/pencil.svg", R"(<svg width="40" height="200"/>)");
    // The codec reads through the loader's Assets.
    struct WithAssets : NoReferences {
        explicit WithAssets(std::string root) : assets(std::move(root)) {}
        engine::Assets* GetAssets() override { return &assets; }
        engine::Assets assets;
    } context(content.Root());
    engine::LogCapture log;

    SpriteAsset sprite;
    std::string error;
    ASSERT_TRUE(engine::FieldCodec<SpriteAsset>::Read(DataValue(std::string("art/pencil.svg")), context, sprite, error)) << error;
    // This file has no viewBox, so the size comes from its width and height: 40 / 100 = 0.4 and
    // 200 / 100 = 2.
    ExpectNear(sprite.naturalSize, {0.4f, 2.0f}, "pencil");

    // A missing file does not refuse the scene: the sprite is marked and the log names it.
    ASSERT_TRUE(engine::FieldCodec<SpriteAsset>::Read(DataValue(std::string("art/nope.svg")), context, sprite, error));
    EXPECT_TRUE(sprite.missing);
    EXPECT_EQ(log.CountPrefix("RENDER: cannot read sprite art/nope.svg"), 1);

    // A default DataValue is accepted and means no picture. The variable still holds the missing
    // sprite from the previous read, so IsSet turning false shows that the codec cleared it.
    ASSERT_TRUE(engine::FieldCodec<SpriteAsset>::Read(DataValue(), context, sprite, error));
    EXPECT_FALSE(sprite.IsSet());

    EXPECT_FALSE(engine::FieldCodec<SpriteAsset>::Read(DataValue(3.0), context, sprite, error));
    EXPECT_NE(error.find("expected a sprite path"), std::string::npos) << error;

    // A context without a content folder (clip keys, say) refuses a path rather than guess one.
    NoReferences bare;
    EXPECT_FALSE(engine::FieldCodec<SpriteAsset>::Read(DataValue(std::string("art/pencil.svg")), bare, sprite, error));
    EXPECT_NE(error.find("needs a content folder"), std::string::npos) << error;
}

TEST(RenderSpriteCache, EveryPictureOfTheGameHasAUsableSize) {
    // Uses the default root, so this test reads the game's real art folder and not a temporary
    // one. It depends on that folder being found from where the test runs.
    engine::Assets cache;
    const fs::path art = fs::path(cache.Root()) / "art";
    // Stops here if the folder is absent, because directory_iterator would throw on it.
    ASSERT_TRUE(fs::is_directory(art)) << art;
    int checked = 0;
    // The iterator does not descend, so only pictures directly inside art are checked.
    for (const auto& entry : fs::directory_iterator(art)) {
        if (entry.path().extension() != ".svg") continue;
        const SpriteAsset sprite = cache.Sprite("art/" + entry.path().filename().string());
        EXPECT_FALSE(sprite.missing) << entry.path();
        EXPECT_GT(sprite.naturalSize.x, 0) << entry.path();
        ++checked;
    }
    // Without this, a folder with no SVG files would pass, since the loop would have checked
    // nothing.
    EXPECT_GT(checked, 0);
}

// --- Registration ----------------------------------------------------------------------------

TEST(RenderTypes, FieldsAndOperationsAreReachableByName) {
    // The lookups below go through the global registry, so the render types have to be registered
    // before their names are asked for.
    engine::RegisterRenderTypes();
    TestWorld w;
    auto r = w->CreateObject("S")->AddComponent<SpriteRenderer>();
    const engine::TypeInfo* info = r->Type();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "SpriteRenderer");
    NoReferences context;
    std::string error;

    struct Case {
        const char* field;
        DataValue value;
    };
    const Case good[] = {
        {"drawMode", DataValue(std::string("Tiled"))},
        {"maskInteraction", DataValue(std::string("visibleOutside"))},
        {"sortingOrder", DataValue(4.0)},
        {"flipX", DataValue(true)},
        {"color", DataValue(std::string("#FF000080"))},
        {"size", DataValue(DataValue::List{DataValue(2.0), DataValue(3.0)})},
    };
    for (const Case& c : good) {
        const engine::FieldInfo* field = info->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_TRUE(field->assign(r.Get(), c.value, context, error)) << c.field << ": " << error;
    }
    EXPECT_EQ(r->drawMode, DrawMode::Tiled);
    EXPECT_EQ(r->maskInteraction, MaskInteraction::VisibleOutside);
    EXPECT_EQ(r->sortingOrder, 4);
    EXPECT_TRUE(r->flipX);
    EXPECT_FLOAT_EQ(r->color.a, 128.0f / 255.0f);
    ExpectNear(r->size, {2, 3}, "size");

    // The loop above left this field at VisibleOutside, so the check after the refusal can tell an
    // untouched field from one reset to a default. The message has to list the accepted names.
    EXPECT_FALSE(info->FindField("maskInteraction")->assign(r.Get(), DataValue(std::string("inside")), context, error));
    EXPECT_NE(error.find("\"none\", \"visibleInside\", \"visibleOutside\""), std::string::npos) << error;
    EXPECT_EQ(r->maskInteraction, MaskInteraction::VisibleOutside);
    // Enum fields take their names only: a number is refused even where it might match the
    // position of a value.
    EXPECT_FALSE(info->FindField("drawMode")->assign(r.Get(), DataValue(1.0), context, error));

    for (const char* type : {"SpriteMask", "ParticleEffect"}) EXPECT_NE(engine::TypeRegistry::Global().Find(type), nullptr) << type;
    const engine::TypeInfo* mask = engine::TypeRegistry::Global().Find("SpriteMask");
    for (const char* field : {"sprite", "alphaCutoff", "frontSortingOrder", "backSortingOrder"}) EXPECT_NE(mask->FindField(field), nullptr) << field;
    EXPECT_NE(engine::TypeRegistry::Global().Find("ParticleEffect")->FindOperation("Play"), nullptr);
}

TEST(RenderTypes, AnAnimatedColourReachesTheDrawnColour) {
    TestWorld w;
    auto r = AddSprite(w, "S", {0, 0, 0});
    // The colour is set through the ColorTarget base and read back from the draw item, so the test
    // covers the whole way from the interface to the render list and not just the stored field.
    engine::ColorTarget& target = *r;
    target.SetAnimatedColor({0.25f, 0.5f, 0.75f, 0.5f});
    const auto items = engine::BuildRenderList(*w);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].color, (engine::Color{0.25f, 0.5f, 0.75f, 0.5f}));
}

// --- Draw size and quad ----------------------------------------------------------------------

TEST(RenderDrawSize, SimpleUsesTheNaturalSizeSlicedAndTiledTheirSize) {
    struct Case {
        const char* name;
        DrawMode mode;
        Vec2 size;
        Vec3 scale;
        Vec2 localSize;
        Vec2 drawn;
    };
    // The local size is taken before scaling and the drawn size after it, with the sign of the
    // scale dropped. Sliced {4, 1} under scale {0.5, 3} draws 4 * 0.5 = 2 by 1 * 3 = 3, and a
    // scale of -1 on a width of 2 still draws 2. A zero in size counts as unset for that axis
    // alone, so tiled {6, 0} becomes {6, 0.5}.
    const Case cases[] = {
        {"simple", DrawMode::Simple, {0, 0}, {1, 1, 1}, {2, 0.5f}, {2, 0.5f}},
        {"simple ignores size", DrawMode::Simple, {7, 7}, {1, 1, 1}, {2, 0.5f}, {2, 0.5f}},
        {"simple x scale", DrawMode::Simple, {0, 0}, {1.5f, 2, 1}, {2, 0.5f}, {3, 1}},
        {"negative scale draws the same size", DrawMode::Simple, {0, 0}, {-1, 1, 1}, {2, 0.5f}, {2, 0.5f}},
        {"sliced", DrawMode::Sliced, {4, 1}, {1, 1, 1}, {4, 1}, {4, 1}},
        {"sliced x scale", DrawMode::Sliced, {4, 1}, {0.5f, 3, 1}, {4, 1}, {2, 3}},
        {"tiled", DrawMode::Tiled, {6, 3}, {1, 1, 1}, {6, 3}, {6, 3}},
        {"tiled, unset axis takes the natural size", DrawMode::Tiled, {6, 0}, {1, 1, 1}, {6, 0.5f}, {6, 0.5f}},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the list at exactly one item, so items[0] is the sprite
        // under test.
        TestWorld w;
        auto r = AddSprite(w, "S", {1, 2, 0}, 0, Sprite("art/plank.svg", 2, 0.5f));
        r->drawMode = c.mode;
        r->size = c.size;
        r->Object().SetLocalScale(c.scale);
        const auto items = engine::BuildRenderList(*w);
        ASSERT_EQ(items.size(), 1u) << c.name;
        ExpectNear(items[0].localSize, c.localSize, std::string(c.name) + ": local size");
        ExpectNear(items[0].size, c.drawn, std::string(c.name) + ": drawn size");
        EXPECT_EQ(items[0].drawMode, c.mode) << c.name;
    }
}

TEST(RenderDrawSize, TheQuadCarriesPositionRotationFlipsAndParentScale) {
    struct Case {
        const char* name;
        float rotation;
        bool flipX, flipY;
        float parentScaleX;
        // Picture corners: bottom-left, bottom-right, top-right, top-left.
        std::array<Vec2, 4> quad;
    };
    // A 2 x 1 picture centred at (10, 5).
    const Case cases[] = {
        {"upright", 0, false, false, 1, {{{9, 4.5f}, {11, 4.5f}, {11, 5.5f}, {9, 5.5f}}}},
        {"flipX mirrors about the pivot", 0, true, false, 1, {{{11, 4.5f}, {9, 4.5f}, {9, 5.5f}, {11, 5.5f}}}},
        {"flipY", 0, false, true, 1, {{{9, 5.5f}, {11, 5.5f}, {11, 4.5f}, {9, 4.5f}}}},
        {"negative parent scale mirrors like flipX", 0, false, false, -1, {{{11, 4.5f}, {9, 4.5f}, {9, 5.5f}, {11, 5.5f}}}},
        {"flipX under a negative scale cancels", 0, true, false, -1, {{{9, 4.5f}, {11, 4.5f}, {11, 5.5f}, {9, 5.5f}}}},
        {"turned 90 degrees counter-clockwise", 90, false, false, 1, {{{10.5f, 4}, {10.5f, 6}, {9.5f, 6}, {9.5f, 4}}}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        engine::ObjectHandle parent = w->CreateObject("Parent");
        parent->SetLocalScale({c.parentScaleX, 1, 1});
        auto r = AddSprite(w, "S", {0, 0, 0}, 0, Sprite("art/plank.svg", 2, 1));
        r->Object().SetParent(parent, false);
        // Set after parenting and in world space, so the centre stays at (10, 5) even under a
        // parent scaled by -1. A local X of 10 would land at -10 there.
        r->Object().SetPosition({10, 5, 0});
        // At 90 degrees an offset (x, y) from the centre turns into (-y, x): the bottom-left
        // offset (-1, -0.5) becomes (0.5, -1), which puts that corner at (10.5, 4).
        r->Object().SetLocalRotation({0, 0, c.rotation});
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        const auto items = engine::BuildRenderList(*w);
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_NEAR(items[0].position.x, 10, 1e-4f) << c.name;
        EXPECT_NEAR(items[0].rotationZ, c.rotation, 1e-4f) << c.name;
        // Corners are compared by their place in the picture, not on screen, which is what makes a
        // mirror visible. With flipX the picture's bottom-left corner sits on the right, at 10 + 1
        // = 11.
        for (size_t i = 0; i < 4; ++i) ExpectNear(items[0].quad[i], c.quad[i], std::string(c.name) + ": corner " + std::to_string(i));
    }
}

// --- Draw order and what is drawn ------------------------------------------------------------

TEST(RenderOrder, SortingOrderThenFartherFirstThenCreationOrder) {
    struct Sprite_ {
        const char* name;
        int order;
        float z;
    };
    struct Case {
        const char* name;
        std::vector<Sprite_> sprites;  // in creation order
        std::vector<std::string> expected;
    };
    // In the mixed case y and w come first with order 0 and, sharing a Z, keep their creation
    // order. Then come the two of order 1, where z at depth 2 is farther than x at 0 and so is
    // drawn before it.
    const Case cases[] = {
        {"sorting order wins over Z", {{"front", 2, 5}, {"back", -1, -5}, {"middle", 0, 0}}, {"back", "middle", "front"}},
        {"same order: larger Z is farther, drawn first", {{"near", 0, -1}, {"far", 0, 3}, {"mid", 0, 1}}, {"far", "mid", "near"}},
        {"same order and Z: creation order", {{"a", 1, 0}, {"b", 1, 0}, {"c", 1, 0}}, {"a", "b", "c"}},
        {"mixed", {{"x", 1, 0}, {"y", 0, 0}, {"z", 1, 2}, {"w", 0, 0}}, {"y", "w", "z", "x"}},
    };
    for (const Case& c : cases) {
        TestWorld w;
        for (const Sprite_& s : c.sprites) AddSprite(w, s.name, {0, 0, s.z}, s.order);
        EXPECT_EQ(Names(engine::BuildRenderList(*w)), c.expected) << c.name;
    }
}

TEST(RenderOrder, OnlyActiveEnabledSpritesWithAPictureAreDrawn) {
    TestWorld w;
    AddSprite(w, "shown", {0, 0, 0});
    AddSprite(w, "hidden", {0, 0, 0})->Object().SetActive(false);
    AddSprite(w, "disabled", {0, 0, 0})->SetEnabled(false);
    AddSprite(w, "no picture", {0, 0, 0}, 0, SpriteAsset{});
    engine::ObjectHandle hiddenParent = w->CreateObject("hiddenParent");
    AddSprite(w, "under hidden parent", {0, 0, 0})->Object().SetParent(hiddenParent);
    // Only the parent is switched off; the child's own flag is left alone. The child must vanish
    // from the list with its parent and return when the parent does.
    hiddenParent->SetActive(false);
    auto missing = AddSprite(w, "missing", {0, 0, 0});
    missing->sprite.missing = true;  // still drawn: the backend shows a placeholder
    auto doomed = AddSprite(w, "doomed", {0, 0, 0});
    w->Destroy(doomed->ObjectRef());
    // Runs a frame so that the requested destruction has been carried out before the list is
    // built.
    w.Frames(1);

    EXPECT_EQ(Names(engine::BuildRenderList(*w)), (std::vector<std::string>{"shown", "missing"}));
    hiddenParent->SetActive(true);
    // The returning sprite takes its place between the other two, by creation order, and is not
    // appended for having been shown last.
    EXPECT_EQ(Names(engine::BuildRenderList(*w)), (std::vector<std::string>{"shown", "under hidden parent", "missing"}));
}

TEST(RenderOrder, KeptObjectsAreDrawnWithTheNextScene) {
    TestWorld w;
    w->RegisterScene("A", [](engine::World& world, std::string&) {
        engine::ObjectHandle o = world.CreateObject("inA");
        o->AddComponent<SpriteRenderer>()->sprite = Sprite("art/a.svg", 1, 1);
        return true;
    });
    w->RegisterScene("B", [](engine::World& world, std::string&) {
        engine::ObjectHandle o = world.CreateObject("inB");
        o->AddComponent<SpriteRenderer>()->sprite = Sprite("art/b.svg", 1, 1);
        return true;
    });
    ASSERT_TRUE(w->LoadSceneNow("A"));
    auto kept = AddSprite(w, "kept", {0, 0, 0});
    // Has to come before scene B is loaded. The object from scene A gets no such call and is gone
    // afterwards, while this one is listed beside B's.
    w->KeepAcrossLoads(kept->ObjectRef());
    ASSERT_TRUE(w->LoadSceneNow("B"));
    auto names = Names(engine::BuildRenderList(*w));
    // Sorted by name because this test is about which objects survive the load, not about the
    // order they are drawn in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inB", "kept"}));
}

// --- Masks -----------------------------------------------------------------------------------

// A 2 x 2 sprite at the origin, and masks: one over it, one far away, one disabled over it, one
// over it limited to sorting orders 5..9, and one turned 45 degrees whose bounding box touches
// the sprite's corner region but whose shape does not.
class RenderMasks : public ::testing::Test {
protected:
    void SetUp() override {
        // Covers -1 to 1 on both axes. The masks below are placed against these edges, so changing
        // the size or position changes which of them apply.
        sprite = AddSprite(w, "trace", {0, 0, 0}, 0, Sprite("art/trace.svg", 2, 2));
        // Spans 0.55 to 1.05 on both axes, so it overlaps the sprite's top-right corner without
        // lying wholly inside.
        over = AddMask(w, "over", {0.8f, 0.8f, 0}, 0.5f);
        AddMask(w, "far", {6, 0, 0}, 0.5f);
        AddMask(w, "disabled", {0, 0, 0}, 0.5f)->SetEnabled(false);
        auto ranged = AddMask(w, "ranged", {-0.8f, 0, 0}, 0.5f);
        // The back value is the lowest sorting order the mask applies to and the front value the
        // highest, both included: orders 5 and 9 are masked, 0 and 10 are not.
        ranged->backSortingOrder = 5;
        ranged->frontSortingOrder = 9;
        // A 1 x 1 diamond centred at (1.6, 1.6): its bounding box starts at 1.6 - 0.707 = 0.89,
        // inside the sprite's, but its near edge is the line x + y = 2.49, beyond the sprite's
        // corner (1, 1).
        auto diamond = AddMask(w, "diamond", {1.6f, 1.6f, 0}, 1);
        diamond->Object().SetLocalRotation({0, 0, 45});
    }
    // Builds a new render list on each call, so changes made to the sprite or the masks just
    // before it are taken into account. An empty list is already reported by the size check, which
    // does not stop the test; the early return then keeps items[0] from being read.
    std::vector<std::string> MaskNames() {
        const auto items = engine::BuildRenderList(*w);
        EXPECT_EQ(items.size(), 1u);  // masks draw nothing themselves
        std::vector<std::string> names;
        if (items.empty()) return names;
        EXPECT_EQ(items[0].maskInteraction, sprite->maskInteraction);
        for (const engine::MaskShape& m : items[0].masks) names.push_back(m.mask.Get()->Object().Name());
        return names;
    }
    // Declared before the two references, so it is created first and destroyed last: members are
    // destroyed in reverse order.
    TestWorld w;
    engine::Ref<SpriteRenderer> sprite;
    engine::Ref<SpriteMask> over;
};

TEST_F(RenderMasks, EachInteractionListsTheMasksThatApply) {
    struct Case {
        MaskInteraction interaction;
        int order;
        std::vector<std::string> expected;
    };
    // Inside and outside list the same masks, as the interaction says how a mask is used and not
    // which ones reach the sprite. Only None drops them, even at order 7, where both nearby masks
    // would apply.
    const Case cases[] = {
        {MaskInteraction::None, 0, {}},
        {MaskInteraction::VisibleInside, 0, {"over"}},
        {MaskInteraction::VisibleOutside, 0, {"over"}},
        {MaskInteraction::VisibleInside, 5, {"over", "ranged"}},
        {MaskInteraction::VisibleOutside, 9, {"over", "ranged"}},
        {MaskInteraction::VisibleOutside, 10, {"over"}},
        {MaskInteraction::None, 7, {}},
    };
    for (const Case& c : cases) {
        // The rows share one sprite, so both properties are set for every row and nothing carries
        // over from the row before.
        sprite->maskInteraction = c.interaction;
        sprite->sortingOrder = c.order;
        EXPECT_EQ(MaskNames(), c.expected) << "interaction " << static_cast<int>(c.interaction) << ", order " << c.order;
    }
}

TEST_F(RenderMasks, AMaskCarriesItsWorldQuadAndCutoffAndGoesWhenErased) {
    // The sorting order stays at 0, outside the range of the ranged mask, so "over" is the only
    // mask left and masks[0] is known to be it.
    sprite->maskInteraction = MaskInteraction::VisibleOutside;
    over->alphaCutoff = 0.4f;
    over->Object().SetLocalScale({2, 2, 1});  // 1 x 1 around (0.8, 0.8)
    auto items = engine::BuildRenderList(*w);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].masks.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].masks[0].alphaCutoff, 0.4f);
    // The scaled side is 0.5 * 2 = 1, so the corners lie 0.5 from the centre: 0.8 - 0.5 = 0.3 and
    // 0.8 + 0.5 = 1.3. Mask corners come in the same order as those of a sprite.
    ExpectNear(items[0].masks[0].quad[0], {0.3f, 0.3f}, "mask bottom-left");
    ExpectNear(items[0].masks[0].quad[2], {1.3f, 1.3f}, "mask top-right");

    w->Destroy(over->ObjectRef());
    w.Frames(1);
    // MaskNames also expects one item, so this shows that the sprite is still listed once its last
    // applicable mask has gone.
    EXPECT_TRUE(MaskNames().empty());
}

TEST(RenderQuads, OverlapIsExactForTurnedQuadsAndTouchingCounts) {
    // Builds the corners with the same function for every case, with the pivot in the middle so
    // that the given point is the true centre at any angle. A side of 0 gives four equal corners,
    // a quad with no area.
    auto square = [](Vec2 centre, float side, float degrees) {
        return engine::PictureQuad({centre.x, centre.y, 0}, degrees, {1, 1, 1}, {side, side}, {0.5f, 0.5f}, false, false);
    };
    struct Case {
        const char* name;
        std::array<Vec2, 4> a, b;
        bool overlap;
    };
    // The two diamonds differ only in their centre c. Their near edge is the line x + y = 2c -
    // 0.707, and the square's corner (1, 1) has a sum of 2. For c = 1.6 the edge is at 2.49,
    // beyond the corner; for c = 1.3 it is at 1.89, so the corner lies inside. Touching edges
    // count as overlap: the unit squares at 0 and 1 meet at x = 0.5.
    const Case cases[] = {
        {"apart", square({0, 0}, 1, 0), square({3, 0}, 1, 0), false},
        {"overlapping", square({0, 0}, 1, 0), square({0.5f, 0.5f}, 1, 0), true},
        {"touching edges", square({0, 0}, 1, 0), square({1, 0}, 1, 0), true},
        {"one inside the other", square({0, 0}, 4, 0), square({0.2f, 0}, 0.5f, 30), true},
        {"diamond near a corner, boxes overlap but shapes do not", square({0, 0}, 2, 0), square({1.6f, 1.6f}, 1, 45), false},
        {"diamond reaching the corner", square({0, 0}, 2, 0), square({1.3f, 1.3f}, 1, 45), true},
        {"squashed to a point inside", square({0, 0}, 2, 0), square({0.5f, 0.5f}, 0, 0), true},
        {"squashed to a point outside", square({0, 0}, 2, 0), square({3, 3}, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::QuadsOverlap(c.a, c.b), c.overlap) << c.name;
        // Overlap has to be symmetric. Along the square's own axes the first diamond seems to
        // overlap, and only the direction of the diamond's edge separates them, so a test that
        // used the edges of just one argument would give different answers here.
        EXPECT_EQ(engine::QuadsOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

}  // namespace
