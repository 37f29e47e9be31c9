// The shoes the player made: kept in the settings store as integers beside the game's own keys,
// read back newest first from a real file, a slot's older shoe replaced whole, damaged entries
// left off the shelf; and the main menu's shelves drawing them from their choices.
#include "flow/made_shoes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/scene_file.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"
#include "support/test_world.h"

namespace {

using game::KeepMadeShoe;
using game::MadeShoe;
using game::MadeShoes;

MadeShoe Shoe(int line, std::map<std::string, int, std::less<>> choices) { return MadeShoe{line, std::move(choices)}; }

TEST(MadeShoes, AreKeptInTheSettingsFileAndReadBackNewestFirstBesideTheGamesOwnKeys) {
    testing_support::TempFolder folder;
    const std::string path = folder.Root() + "/settings.txt";
    {
        engine::SettingsStore store = engine::SettingsStore::Open(path);
        store.SetInt("AdsPopUp", 1);
        store.SetInt("ConsentSet", 1);
        store.SetInt("UnlockSneakers", 1);
        store.Save();
        KeepMadeShoe(store, Shoe(0, {{"Colors", 2}, {"Laces", 3}}));
        KeepMadeShoe(store, Shoe(1, {{"Heels", 4}, {"Sock", 1}}));
    }
    // The next run reads the file afresh.
    const engine::SettingsStore again = engine::SettingsStore::Open(path);
    EXPECT_EQ(MadeShoes(again), (std::vector<MadeShoe>{Shoe(1, {{"Heels", 4}, {"Sock", 1}}), Shoe(0, {{"Colors", 2}, {"Laces", 3}})}));
    EXPECT_EQ(again.GetInt("AdsPopUp"), 1);
    EXPECT_EQ(again.GetInt("ConsentSet"), 1);
    EXPECT_EQ(again.GetInt("UnlockSneakers"), 1);
    std::map<std::string, int, std::less<>> parsed;
    std::string error;
    EXPECT_TRUE(engine::SettingsStore::ParseText(again.Text(), parsed, error)) << error;
}

TEST(MadeShoes, TheShelfHoldsTheLastEightAndASlotsOlderShoeGoesWhole) {
    engine::SettingsStore store;
    // Shoe 0 has laces; shoe 8 takes its slot without them.
    KeepMadeShoe(store, Shoe(0, {{"Colors", 0}, {"Laces", 1}}));
    for (int i = 1; i <= 9; ++i) KeepMadeShoe(store, Shoe(i % 2, {{"Colors", i}}));
    const std::vector<MadeShoe> shoes = MadeShoes(store);
    ASSERT_EQ(shoes.size(), 8u);
    for (size_t k = 0; k < shoes.size(); ++k) EXPECT_EQ(shoes[k], Shoe((9 - static_cast<int>(k)) % 2, {{"Colors", 9 - static_cast<int>(k)}})) << k;
}

TEST(MadeShoes, DamagedEntriesAreLeftOffTheShelf) {
    struct Case {
        const char* what;
        std::map<std::string, int, std::less<>> stored;
        std::vector<MadeShoe> shelf;
    };
    const Case cases[] = {
        {"no count", {{"MadeShoe0.Line", 0}}, {}},
        {"a count below zero", {{"MadeShoes.Count", -3}, {"MadeShoe0.Line", 0}}, {}},
        {"a line that is no line", {{"MadeShoes.Count", 2}, {"MadeShoe0.Line", 1}, {"MadeShoe1.Line", 7}}, {Shoe(1, {})}},
        {"a slot without its line", {{"MadeShoes.Count", 2}, {"MadeShoe0.Line", 0}, {"MadeShoe1.Colors", 3}}, {Shoe(0, {})}},
        {"a count near the top of the range", {{"MadeShoes.Count", INT_MAX}, {"MadeShoe6.Line", 1}}, {Shoe(1, {})}},
    };
    for (const Case& c : cases) {
        engine::SettingsStore store;
        for (const auto& [key, value] : c.stored) store.SetInt(key, value);
        EXPECT_EQ(MadeShoes(store), c.shelf) << c.what;
    }
    // Keeping a shoe at the top of the range still takes the next slot.
    engine::SettingsStore store;
    store.SetInt("MadeShoes.Count", INT_MAX);
    KeepMadeShoe(store, Shoe(0, {{"Colors", 1}}));
    KeepMadeShoe(store, Shoe(1, {{"Heels", 2}}));
    EXPECT_EQ(MadeShoes(store), (std::vector<MadeShoe>{Shoe(1, {{"Heels", 2}}), Shoe(0, {{"Colors", 1}})}));
}

// The menu opened with two made shoes in the settings file: the newest two slots show them,
// drawn from their choices; the rest keep their generic shoes.
TEST(MadeShoeShelf, TheMenuShowsTheLastShoesMadeAndGenericShoesAfterThem) {
    testing_support::TempFolder folder;
    const std::string path = folder.Root() + "/settings.txt";
    {
        engine::SettingsStore store = engine::SettingsStore::Open(path);
        store.SetInt("AdsPopUp", 1);
        KeepMadeShoe(store, Shoe(1, {{"Colors", 4}, {"Heels", 1}}));
        KeepMadeShoe(store, Shoe(0, {{"Colors", 2}, {"Laces", 3}, {"Backgrounds", 1}}));
    }
    testing_support::TestWorld w;
    w->SetSettings(engine::SettingsStore::Open(path));
    game::RegisterGameTypes();
    std::string error;
    ASSERT_TRUE(engine::RegisterBuildScenes(*w, error)) << error;
    ASSERT_TRUE(w->LoadSceneNow("MainMenu"));
    w.Frames(1);
    auto active = [&](const std::string& p) {
        engine::ObjectHandle o = w->Find(p);
        EXPECT_TRUE(o) << p;
        return o && o->ActiveSelf();
    };
    EXPECT_FALSE(active("Shelves/Slot0/Generic"));
    EXPECT_TRUE(active("Shelves/Slot0/Sneaker"));
    EXPECT_FALSE(active("Shelves/Slot0/Heel"));
    EXPECT_TRUE(active("Shelves/Slot0/Sneaker/Colors/Teal"));
    EXPECT_FALSE(active("Shelves/Slot0/Sneaker/Colors/Red"));
    EXPECT_TRUE(active("Shelves/Slot0/Sneaker/Laces/BoxCross"));
    EXPECT_FALSE(active("Shelves/Slot0/Sneaker/Stickers/Star")) << "a choice not made stays as the scene gives it";

    EXPECT_FALSE(active("Shelves/Slot1/Generic"));
    EXPECT_TRUE(active("Shelves/Slot1/Heel"));
    EXPECT_TRUE(active("Shelves/Slot1/Heel/Colors/Mint"));
    EXPECT_TRUE(active("Shelves/Slot1/Heel/Heels/Crystal"));
    EXPECT_FALSE(active("Shelves/Slot1/Heel/Heel")) << "the chosen heel stands in for the pump's own";

    for (int slot = 2; slot < game::kMadeShoeSlots; ++slot) {
        const std::string s = "Shelves/Slot" + std::to_string(slot);
        EXPECT_TRUE(active(s + "/Generic")) << s;
        EXPECT_FALSE(active(s + "/Sneaker")) << s;
        EXPECT_FALSE(active(s + "/Heel")) << s;
    }
}

}  // namespace
