// Names read from text: one table per set, the letter-case rule of each field, and a refusal that
// lists every name and leaves the value alone.
#include "platform/enum_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine_types.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"

using engine::EnumName;
using engine::LetterCase;

namespace {

enum class Fruit { Apple, Pear, Quince };
// Two lower-case names and one capitalised, so exact matching can miss both ways: "PEAR" against
// "pear", "quince" against "Quince". The order of the entries is also the order of the names in
// the refusal message checked below.
constexpr EnumName<Fruit> kFruits[] = {{"apple", Fruit::Apple}, {"pear", Fruit::Pear}, {"Quince", Fruit::Quince}};

TEST(EnumNames, ReadsEachNameAndWritesItBack) {
    for (const EnumName<Fruit>& entry : kFruits) {
        Fruit out = Fruit::Apple;
        std::string error;
        EXPECT_TRUE(engine::ParseEnum(entry.name, kFruits, "a fruit", out, error)) << entry.name << ": " << error;
        EXPECT_EQ(out, entry.value) << entry.name;
        EXPECT_STREQ(engine::EnumNameOf(kFruits, entry.value), entry.name);
    }
    // 9 is outside the three enumerators, so no entry matches and the lookup has to return the
    // fallback given as its last argument.
    EXPECT_STREQ(engine::EnumNameOf(kFruits, static_cast<Fruit>(9), "none"), "none");
}

// The "pea" and "pears" rows sit one letter either side of "pear": a name has to match over its
// whole length, even when case is ignored.
TEST(EnumNames, LetterCaseIsExactUnlessAskedOtherwise) {
    const struct {
        const char* text;
        LetterCase letterCase;
        bool read;
    } cases[] = {
        {"PEAR", LetterCase::Exact, false}, {"PEAR", LetterCase::Any, true}, {"quince", LetterCase::Exact, false},
        {"qUINCE", LetterCase::Any, true},  {"pea", LetterCase::Any, false}, {"pears", LetterCase::Any, false},
        {"", LetterCase::Any, false},
    };
    for (const auto& c : cases) {
        Fruit out = Fruit::Apple;
        std::string error;
        EXPECT_EQ(engine::ParseEnum(c.text, kFruits, "a fruit", out, error, c.letterCase), c.read) << "'" << c.text << "'";
        // No row that reads names Apple, the starting value, so a changed value means exactly that
        // ParseEnum wrote one. "PEAR" gives Pear under Any and leaves Apple under Exact.
        EXPECT_EQ(out != Fruit::Apple, c.read) << "'" << c.text << "': a refused name leaves the value as it was";
    }
}

TEST(EnumNames, ARefusalListsEveryNameAndWhatWasFound) {
    // Starts at Pear, not at the first enumerator, so a refusal that reset the value to zero would
    // show in the last check.
    Fruit out = Fruit::Pear;
    std::string error;
    EXPECT_FALSE(engine::ParseEnum("plum", kFruits, "a fruit", out, error));
    EXPECT_EQ(error, "expected a fruit (\"apple\", \"pear\", \"Quince\"), found \"plum\"");
    EXPECT_EQ(out, Fruit::Pear);
}

// Every enum field of the engine's scene types reads through its table, with its own case rule.
TEST(EnumNames, SceneFieldsReadTheirNamesAndRefuseOthersListingThem) {
    engine::RegisterEngineTypes();
    testing_support::TestWorld w;
    engine::ObjectHandle o = w->CreateObject("O");
    auto sprite = o->AddComponent<engine::SpriteRenderer>();
    auto image = w->CreateObject("I")->AddComponent<engine::Image>();
    auto text = w->CreateObject("T")->AddComponent<engine::Text>();
    // Assigning a field takes a context that resolves object references. The rows below hold only
    // enum fields, so this one refuses every lookup: the comma expression sets the error first,
    // then returns an empty handle.
    struct NoReferences : engine::FieldContext {
        engine::ObjectHandle ResolveObject(std::string_view, std::string& error) override { return error = "none here", engine::ObjectHandle{}; }
    } context;
    // Rows run in order on the same three components, and each field gets a good name before a bad
    // value. drawMode becomes Sliced, then "round" is refused, so the checks after the loop also
    // show that refusals wrote nothing. The case rule differs by field: "VISIBLEINSIDE" reads,
    // while "radial360" is refused.
    const struct {
        engine::Component* component;
        const char* field;
        engine::DataValue value;
        const char* refusal;  // empty: read; otherwise a part of the message
    } cases[] = {
        {sprite.Get(), "maskInteraction", engine::DataValue(std::string("VISIBLEINSIDE")), ""},
        {sprite.Get(), "drawMode", engine::DataValue(std::string("Sliced")), ""},
        {sprite.Get(), "drawMode", engine::DataValue(std::string("round")),
         "expected a draw mode (\"simple\", \"sliced\", \"tiled\"), found \"round\""},
        {sprite.Get(), "maskInteraction", engine::DataValue(2.0),
         "expected a mask interaction (\"none\", \"visibleInside\", \"visibleOutside\"), found a number"},
        {image.Get(), "fillMethod", engine::DataValue(std::string("Radial360")), ""},
        {image.Get(), "fillMethod", engine::DataValue(std::string("radial360")), "expected a fill method (\"None\", "},
        {text.Get(), "alignment", engine::DataValue(std::string("BottomRight")), ""},
        {text.Get(), "alignment", engine::DataValue(true), "expected a text alignment (\"TopLeft\", \"Top\", "},
    };
    for (const auto& c : cases) {
        const engine::FieldInfo* field = c.component->Type()->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        std::string error;
        const bool read = field->assign(c.component, c.value, context, error);
        if (*c.refusal == '\0') {
            EXPECT_TRUE(read) << c.field << ": " << error;
        } else {
            EXPECT_FALSE(read) << c.field;
            // A substring search, because the fill method and alignment rows give only the start
            // of their name lists.
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.field << ": " << error;
        }
    }
    EXPECT_EQ(sprite->maskInteraction, engine::MaskInteraction::VisibleInside);
    EXPECT_EQ(sprite->drawMode, engine::DrawMode::Sliced) << "a refused name leaves the field as it was";
    EXPECT_EQ(image->fillMethod, engine::FillMethod::Radial360);
    EXPECT_EQ(text->alignment, engine::TextAlignment::BottomRight);
}

}  // namespace
