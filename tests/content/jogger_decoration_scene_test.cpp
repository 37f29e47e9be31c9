// The sneaker decoration scene as shipped, played with the pointer: every category button opens
// its own panel, every option tile shows its own option on the shoe (so no tile is wired to the
// wrong handler or index), the next button comes in on screen once all five are used, and its
// press hides the panels, lights the shoe and leads back to the Selection.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "sneaker/jogger_decoration_manager.h"
#include "support/station_scene.h"

using engine::ObjectHandle;
using game::JoggerDecorationManager;

namespace {

class JoggerDecorationScene : public station_testing::StationScene {
protected:
    void SetUp() override {
        Open("JoggerDecoration");
        manager = w->FindComponent<JoggerDecorationManager>();
        ASSERT_TRUE(manager);
    }
    // The whole of a world object 2.2 x 1 units about its position lies in the camera's view.
    bool OnScreenWorld(const ObjectHandle& o) {
        const engine::Viewport v = w->MainCamera().View();
        for (float dx : {-1.1f, 1.1f}) {
            for (float dy : {-0.5f, 0.5f}) {
                const engine::Vec2 p = w->MainCamera().WorldToScreen(o->Position() + engine::Vec3{dx, dy, 0});
                if (p.x < v.x || p.x > v.x + v.width || p.y < v.y || p.y > v.y + v.height) return false;
            }
        }
        return true;
    }
    static std::string Shown(const std::vector<ObjectHandle>& list) {
        std::string s;
        for (const ObjectHandle& o : list) s += o->ActiveInHierarchy() ? '1' : '0';
        return s;
    }
    engine::Ref<JoggerDecorationManager> manager;
};

TEST_F(JoggerDecorationScene, HasFiveButtonsAndSixHiddenOptionsOfEachKind) {
    EXPECT_EQ(manager->Butns.size(), 5u);
    for (const auto* list : {&manager->Color, &manager->Sickers, &manager->Ornaments, &manager->Textures, &manager->BGs}) {
        EXPECT_EQ(list->size(), 6u);
        EXPECT_EQ(Shown(*list), "000000") << "the shoe starts plain";
    }
    EXPECT_FALSE(manager->Lights->ActiveSelf());
}

TEST_F(JoggerDecorationScene, EveryTileShowsItsOwnOptionAndTheNextButtonLeadsBackToTheSelection) {
    const struct {
        const char* button;
        const char* panel;
        const std::vector<ObjectHandle>* options;
    } categories[] = {
        {"Colours", "ColourPanel", &manager->Color},         {"Stickers", "StickerPanel", &manager->Sickers},
        {"Ornaments", "OrnamentPanel", &manager->Ornaments}, {"Textures", "TexturePanel", &manager->Textures},
        {"Backgrounds", "BackgroundPanel", &manager->BGs},
    };
    ObjectHandle next = Find("Nextbtn");
    const float parkedY = next->Position().y;
    EXPECT_FALSE(OnScreenWorld(next));
    w.Seconds(1.5);  // the strip comes to rest
    for (size_t c = 0; c < std::size(categories); ++c) {
        SCOPED_TRACE(categories[c].button);
        ClickUiButton(std::string("DecoCanvas/DecorationPanel/Dock/Container/") + categories[c].button);
        EXPECT_EQ(Shown(manager->Butns), std::string(5, '0').replace(c, 1, "1"));
        ObjectHandle panel = Find(std::string("DecoCanvas/Grids/") + categories[c].panel);
        ASSERT_EQ(panel->ChildCount(), 1 + 6) << "a title and six tiles";
        const ObjectHandle tick = Find(std::string("DecoCanvas/DecorationPanel/Dock/Container/") + categories[c].button + "/Tick");
        EXPECT_FALSE(tick->ActiveSelf()) << "no tick before the category is used";
        for (int tile = 0; tile < 6; ++tile) {
            ClickUiButton(panel->GetChild(1 + tile)->Path());
            const std::string only = std::string(6, '0').replace(static_cast<size_t>(tile), 1, "1");
            EXPECT_EQ(Shown(*categories[c].options), only) << "tile " << tile;
            // The chosen tile, and only it, wears its frame; the category is ticked.
            std::string framed;
            for (int t = 0; t < 6; ++t) framed += Find(panel->GetChild(1 + t)->Path() + "/Chosen")->ActiveSelf() ? '1' : '0';
            EXPECT_EQ(framed, only) << "tile " << tile;
            EXPECT_TRUE(tick->ActiveSelf());
        }
        if (c < 4) {
            w.Seconds(1.1);
            EXPECT_FLOAT_EQ(next->Position().y, parkedY) << "not before the fifth category";
        }
    }
    w.Seconds(1.1);
    EXPECT_FLOAT_EQ(next->Position().y, 1.0f);
    EXPECT_TRUE(OnScreenWorld(next));

    ClickWorldButton("Nextbtn");
    w.Frames(1);  // the release is the click
    EXPECT_FALSE(Active("DecoCanvas/DecorationPanel"));
    EXPECT_FALSE(Active("DecoCanvas/Grids"));
    EXPECT_TRUE(Active("Lights"));
    EXPECT_TRUE(Active("Sneaker/Colors/Black")) << "the dressed shoe stays";
    ASSERT_TRUE(StepUntilScene("LoadingScene", 8.0));
    EXPECT_EQ(NextSceneNumber(), 1) << "the Selection: another shoe, of either line";
}

}  // namespace
