// The slot table behind objects, components and tweens: keys stop finding their value once it is
// removed, slots are reused under new keys, and a removed value leaves the table whole.
#include "platform/slot_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using engine::SlotKey;
using engine::SlotTable;

namespace {

TEST(SlotTable, RemovedKeyFindsNothingEvenAfterItsSlotIsReused) {
    SlotTable<std::string> table;
    // Keys a and b are held at once, so the later checks on b show that removing a and refilling
    // its slot does not disturb a neighbouring value.
    const SlotKey a = table.Insert("a");
    const SlotKey b = table.Insert("b");
    // ASSERT stops the test here on a null pointer, because the next line dereferences the result.
    ASSERT_NE(table.Lookup(a), nullptr);
    EXPECT_EQ(*table.Lookup(a), "a");
    EXPECT_EQ(*table.Lookup(b), "b");

    EXPECT_EQ(table.Remove(a), "a");
    EXPECT_EQ(table.Lookup(a), nullptr);
    const SlotKey c = table.Insert("c");
    EXPECT_EQ(c.index, a.index) << "the freed slot is taken again";
    // Keys a and c share an index, so the generation is what tells them apart. If it stayed the
    // same, the stale key a would find "c".
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(table.Lookup(a), nullptr) << "the old key must not reach the new value";
    EXPECT_EQ(*table.Lookup(c), "c");
    EXPECT_EQ(*table.Lookup(b), "b");
}

TEST(SlotTable, KeysThatNameNoValueFindNothing) {
    SlotTable<int> table;
    const SlotKey live = table.Insert(7);
    struct Case {
        const char* name;
        SlotKey key;
    };
    // The table holds a single slot here. Two cases keep its index and change the generation, and
    // the last keeps the generation but points five slots further, so a lookup has to check the
    // index range as well as the generation.
    const Case cases[] = {
        {"the default key", SlotKey{}},
        {"generation 0 of a live slot", SlotKey{live.index, 0}},
        {"a later generation of a live slot", SlotKey{live.index, live.generation + 1}},
        {"an index past every slot", SlotKey{live.index + 5, live.generation}},
    };
    for (const Case& c : cases) EXPECT_EQ(table.Lookup(c.key), nullptr) << c.name;
    EXPECT_EQ(*table.Lookup(live), 7);
}

TEST(SlotTable, CountsLiveValuesAndReusesSlotsMostRecentlyFreedFirst) {
    SlotTable<int> table;
    SlotKey keys[4];
    for (int i = 0; i < 4; ++i) keys[i] = table.Insert(i);
    // Slot 1 is freed before slot 3, so the inserts below get 3, then 1, and then a fresh slot 4.
    // Two live values plus three inserts make five.
    table.Remove(keys[1]);
    table.Remove(keys[3]);
    EXPECT_EQ(table.LiveCount(), 2u);
    EXPECT_EQ(table.Insert(10).index, keys[3].index);
    EXPECT_EQ(table.Insert(11).index, keys[1].index);
    EXPECT_EQ(table.Insert(12).index, 4u) << "with no free slot, a new one";
    EXPECT_EQ(table.LiveCount(), 5u);
    EXPECT_EQ(table.SlotCount(), 5u);
}

TEST(SlotTable, ManyRoundsOfInsertAndRemoveKeepOneSlot) {
    SlotTable<int> table;
    SlotKey previous = table.Insert(0);
    for (int round = 1; round < 1000; ++round) {
        // Removing before inserting leaves a free slot in each round. In the opposite order two
        // values would be live at once and a second slot would be needed.
        table.Remove(previous);
        const SlotKey next = table.Insert(round);
        EXPECT_EQ(table.Lookup(previous), nullptr);
        previous = next;
    }
    EXPECT_EQ(table.SlotCount(), 1u);
    EXPECT_EQ(*table.Lookup(previous), 999);
}

TEST(SlotTable, RemoveHandsTheOwnedValueOutAlive) {
    // Objects and tweens rely on it: what is removed may still be running, so its owner keeps it
    // until the step is over.
    SlotTable<std::unique_ptr<std::string>> table;
    const SlotKey key = table.Insert(std::make_unique<std::string>("running"));
    // This points at the string itself, not at the unique_ptr in the slot, so it can still be
    // compared once ownership has moved to kept.
    std::string* raw = table.Lookup(key)->get();
    std::unique_ptr<std::string> kept = table.Remove(key);
    ASSERT_EQ(kept.get(), raw);
    EXPECT_EQ(*kept, "running");
    EXPECT_EQ(table.Lookup(key), nullptr);
    const SlotKey next = table.Insert(std::make_unique<std::string>("next"));
    EXPECT_EQ(**table.Lookup(next), "next");
    EXPECT_EQ(*kept, "running") << "reusing the slot leaves the removed value alone";
}

}  // namespace
