// The reflection registry: fields set from data, operations reached by name.
#include <gtest/gtest.h>

#include "platform/reflection.h"
#include "support/test_world.h"

using engine::DataValue;
using testing_support::TestWorld;

namespace {

class NoReferences : public engine::FieldContext {
public:
    // Finds nothing, whatever the path, and puts the path into the error. The refused Target case
    // below depends on this exact wording.
    engine::ObjectHandle ResolveObject(std::string_view path, std::string& error) override {
        error = "no object '" + std::string(path) + "'";
        return {};
    }
};

// The test type derives from this one, so that a field and an operation can be reached through a
// derived type's information.
class Base : public engine::Component {
public:
    int Speed = 1;
    void Reset() { Speed = 0; }
};

// Registered as a record, a value with named members that is assigned as a whole; it is not a
// component.
struct Limits {
    int Low = 0;
    int High = 0;
};

class Gadget : public Base {
public:
    // The starting values differ from the 9 used in the refused records, so a half-written record
    // would show.
    Limits Range{3, 4};
    engine::ObjectHandle Target;
    float Ratio = 0;
    std::vector<int> Steps;
    engine::Color Tint;
    // Holds a value no test passes in, so an operation that never ran can be told from one that
    // did.
    int last = -1;
    engine::ObjectHandle lastObject;
    void Set(int v) { last = v; }
    void Take(engine::ObjectHandle o) { lastObject = o; }
};

// There is no guard here: each test calls this, so that it also works when run alone, and the same
// names are added to the global registry again each time. The registry has to accept that.
void RegisterOnce() {
    auto& r = engine::TypeRegistry::Global();
    r.AddRecord<Limits>("ReflLimits").Field("Low", &Limits::Low).Field("High", &Limits::High);
    r.Add<Base>("ReflBase").Field("Speed", &Base::Speed).Operation("Reset", &Base::Reset);
    r.Add<Gadget>("ReflGadget")
        .Inherits<Base>()
        .Field("Ratio", &Gadget::Ratio)
        .Field("Steps", &Gadget::Steps)
        .Field("Tint", &Gadget::Tint)
        .Field("Range", &Gadget::Range)
        .Field("Target", &Gadget::Target)
        .Operation("Set", &Gadget::Set)
        .Operation("Take", &Gadget::Take);
}

DataValue Num(double n) { return DataValue(n, 1); }
DataValue List(std::initializer_list<double> values) {
    DataValue::List l;
    for (double v : values) l.push_back(Num(v));
    return DataValue(std::move(l), 1);
}

TEST(Reflection, FieldsOfTheTypeAndItsBaseAreSetFromData) {
    RegisterOnce();
    TestWorld w;
    auto g = w->CreateObject("G")->AddComponent<Gadget>();
    const engine::TypeInfo* info = g->Type();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "ReflGadget");
    NoReferences ctx;
    std::string error;
    // The field belongs to the base but is looked up on the derived type's information, which
    // works through the Inherits registration. The lookup result is used without a check, so a
    // misspelt name would crash the test rather than fail it.
    ASSERT_TRUE(info->FindField("Speed")->assign(static_cast<engine::Component*>(g.Get()), Num(7), ctx, error)) << error;
    ASSERT_TRUE(info->FindField("Ratio")->assign(static_cast<engine::Component*>(g.Get()), Num(0.25), ctx, error)) << error;
    ASSERT_TRUE(info->FindField("Steps")->assign(static_cast<engine::Component*>(g.Get()), List({1, 2, 3}), ctx, error)) << error;
    ASSERT_TRUE(info->FindField("Tint")->assign(static_cast<engine::Component*>(g.Get()), DataValue(std::string("#FF000080"), 1), ctx, error)) << error;
    EXPECT_EQ(g->Speed, 7);
    EXPECT_FLOAT_EQ(g->Ratio, 0.25f);
    EXPECT_EQ(g->Steps, (std::vector<int>{1, 2, 3}));
    // The last two digits of the colour are its alpha: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(g->Tint.a, 128.0 / 255, 1e-6);
    EXPECT_EQ(info->FindField("Nope"), nullptr);
}

TEST(Reflection, WrongValuesAreRefusedWithWhatWasExpected) {
    RegisterOnce();
    TestWorld w;
    auto g = w->CreateObject("G")->AddComponent<Gadget>();
    const engine::ObjectHandle kept = w->CreateObject("Kept");
    // The field starts out pointing at a real object, so the last check can tell an untouched
    // field from one that was reset to an empty handle.
    g->Target = kept;
    const engine::TypeInfo* info = g->Type();
    NoReferences ctx;
    struct Case {
        const char* field;
        DataValue value;
        const char* message;
    };
    // The messages are matched as parts of the error, so they may leave out its beginning or end.
    // 4e9 is whole but above the 32-bit maximum of 2147483647, and -3.5e38 lies just beyond the
    // float range of about 3.4e38.
    const Case cases[] = {
        {"Speed", Num(1.5), "expected a whole number in the 32-bit range"},
        {"Speed", Num(4e9), "expected a whole number in the 32-bit range"},
        {"Speed", DataValue(std::string("7"), 1), "expected a whole number, found a text"},
        {"Ratio", DataValue(true, 1), "expected a finite number, found a boolean"},
        // Finite as a double, infinite as the float it would be stored in.
        {"Ratio", Num(1e308), "expected a finite number, found a number"},
        {"Ratio", Num(-3.5e38), "expected a finite number, found a number"},
        {"Steps", Num(1), "expected a list, found a number"},
        {"Steps", List({1, 2.5}), "item 1: expected a whole number in the 32-bit range"},
        {"Tint", List({1, 2, 0}), "colour components go from 0 to 1"},
        {"Tint", DataValue(std::string("red"), 1), "expected a colour \"#RRGGBB\""},
        // A record whose second member is refused after its first was read.
        {"Range", DataValue(DataValue::Record{{"Low", Num(9)}, {"High", Num(0.5)}}, 1), "High: expected a whole number"},
        {"Range", DataValue(DataValue::Record{{"Low", Num(9)}, {"Wide", Num(1)}}, 1), "ReflLimits has no field 'Wide'"},
        {"Target", DataValue(std::string("Nowhere"), 1), "no object 'Nowhere'"},
    };
    // Every case is tried on the same gadget, so the checks after the loop show that none of the
    // refusals changed it.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(info->FindField(c.field)->assign(static_cast<engine::Component*>(g.Get()), c.value, ctx, error)) << c.field;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.field << ": " << error;
    }
    EXPECT_EQ(g->Speed, 1) << "a refused value leaves the field as it was";
    EXPECT_EQ(g->Ratio, 0.0f);
    engine::Vec3 v{1, 2, 3};
    std::string error;
    // The second component overflows a float. The error calls it item 1 because items are counted
    // from zero, and the vector keeps its old y of 2.
    EXPECT_FALSE(engine::FieldCodec<engine::Vec3>::Read(List({1, 1e39, 0}), ctx, v, error));
    EXPECT_EQ(error, "expected a vector [x, y] or [x, y, z], item 1 is a number");
    EXPECT_EQ(v.y, 2);
    // The list {1, 2.5} has a good first item, yet nothing of it was stored: a list is taken whole
    // or not at all.
    EXPECT_TRUE(g->Steps.empty());
    EXPECT_EQ(g->Range.Low, 3) << "a record is not half written";
    EXPECT_EQ(g->Range.High, 4);
    EXPECT_EQ(g->Target, kept) << "an object path that finds nothing leaves the field as it was";
}

TEST(Reflection, OperationsOfEachKindAreReachedByName) {
    RegisterOnce();
    TestWorld w;
    engine::ObjectHandle o = w->CreateObject("G");
    auto g = o->AddComponent<Gadget>();
    const engine::TypeInfo* info = g->Type();
    // The typed entry is called directly and has to match the operation's kind: invokeInteger for
    // an int parameter, invokeObject for an object handle.
    info->FindOperation("Set")->invokeInteger(*g, 12);
    info->FindOperation("Take")->invokeObject(*g, o);
    EXPECT_EQ(info->FindOperation("Set")->kind, engine::OperationKind::Integer);
    EXPECT_EQ(g->last, 12);
    EXPECT_EQ(g->lastObject, o);
    std::string error;
    EXPECT_TRUE(engine::InvokeOperation(*g, "Reset", error));  // inherited
    EXPECT_EQ(g->Speed, 0);
    // The call by name alone reaches only operations without arguments, so one that exists but
    // needs a value is refused just like a missing one.
    EXPECT_FALSE(engine::InvokeOperation(*g, "Set", error)) << "Set takes an argument";
    EXPECT_FALSE(engine::InvokeOperation(*g, "Missing", error));
    // The same string served the refused call before this one, so the exact match also shows that
    // a new error replaces the old text and is not added to it.
    EXPECT_EQ(error, "ReflGadget has no operation 'Missing' without arguments");
}

TEST(Reflection, TypesAreCreatedByName) {
    RegisterOnce();
    const engine::TypeInfo* info = engine::TypeRegistry::Global().Find("ReflGadget");
    ASSERT_NE(info, nullptr);
    // The caller owns the new component, which is attached to no object here; only its dynamic
    // type is checked.
    std::unique_ptr<engine::Component> made = info->create();
    EXPECT_NE(dynamic_cast<Gadget*>(made.get()), nullptr);
    EXPECT_EQ(engine::TypeRegistry::Global().Find("NoSuchType"), nullptr);
}

}  // namespace
