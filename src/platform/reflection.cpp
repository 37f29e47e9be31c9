/*
 * Keeps the table of registered types and does the parts of registering, looking up, reading and
 * printing that need no templates. Registration goes through Insert, which hands out an empty
 * TypeInfo, and the header's builder then fills it through AddField and AddOperation. Later a
 * caller finds a type by name or C++ type, finds a field or operation in it by name, and runs the
 * stored callable. Bad data is reported by returning false with a message in `error`, while a base
 * type registered too late ends the program.
 */
#include "platform/reflection.h"
#include "platform/float_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

// The match is exact, letter case included, and the first field of that name wins. The pointer
// leads into the `fields` vector, so adding or reordering fields afterwards can invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field) return &f;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const OperationInfo& op : operations) {
        if (op.name == operation) return &op;
    }
    return nullptr;
}

// Built on the first call, so code that registers types during static initialisation finds it
// ready whatever order the source files start in.
TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Insert(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // The TypeInfo lives on the heap, so this reference stays good when its unique_ptr moves into
    // the map.
    TypeInfo& ref = *info;
    // Must come before the assignment below, which destroys the old TypeInfo: if the name now goes
    // to another C++ type, the old type's entry would be left pointing at freed memory.
    if (auto old = byName_.find(name); old != byName_.end()) byType_.erase(old->second->type);
    byName_[name] = std::move(info);
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The names come out sorted, because the map is ordered by name.
std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : byName_) names.push_back(name);
    return names;
}

// typeid looks at the object's dynamic type and the match is exact: an unregistered class derived
// from a registered one gives null, not its base's entry.
const TypeInfo* FindTypeOf(const Component& component) {
    return TypeRegistry::Global().Find(std::type_index(typeid(component)));
}

std::string ReadOnlyMessage(std::string_view type, std::string_view field) {
    return std::string(type) + "." + std::string(field) + " is run-time state (read-only); only the game changes it";
}

bool InvokeOperation(Component& component, std::string_view name, std::string& error) {
    const TypeInfo* info = component.Type();
    const OperationInfo* op = info ? info->FindOperation(name) : nullptr;
    // The kind matters as well as the name: the builder leaves invokeNoArgument empty for the
    // other kinds, and calling an empty std::function throws.
    if (!op || op->kind != OperationKind::NoArgument) {
        error = (info ? info->name : std::string("component")) + " has no operation '" + std::string(name) + "' without arguments";
        return false;
    }
    op->invokeNoArgument(component);
    return true;
}

bool ReadChildrenList(const DataValue& v, FieldContext& context, std::vector<ObjectHandle>& out, std::string& error) {
    const DataValue* of = v.Get("childrenOf");
    const DataValue* reversed = v.Get("reversed");
    // Refusing unknown keys turns a misspelt "reversed" into an error instead of a list silently
    // in the wrong order.
    for (const auto& [key, member] : v.AsRecord()) {
        if (key != "childrenOf" && key != "reversed") return error = "unknown key '" + key + "' (a children list has childrenOf and reversed)", false;
    }
    if (!of || !of->IsString()) return error = "expected {\"childrenOf\": \"path\"}: a list, or the children of an object", false;
    if (reversed && !reversed->IsBool()) return error = "reversed: expected true or false, found " + std::string(reversed->KindName()), false;
    const ObjectHandle parent = context.ResolveObject(of->AsString(), error);
    if (!parent) return false;
    // Collected aside so that `out` changes only on success. A parent without children gives an
    // empty list, which is not an error.
    std::vector<ObjectHandle> children;
    for (int i = 0; i < parent->ChildCount(); ++i) children.push_back(parent->GetChild(i));
    if (reversed && reversed->AsBool()) std::reverse(children.begin(), children.end());
    out = std::move(children);
    return true;
}

namespace detail {

void AddField(TypeInfo& info, std::string&& name, FieldAccess access, std::string&& typeName, decltype(FieldInfo::assign)&& assign,
              decltype(FieldInfo::print)&& print) {
    FieldInfo& field = info.fields.emplace_back();
    field.name = std::move(name);
    field.access = access;
    field.typeName = std::move(typeName);
    field.assign = std::move(assign);
    field.print = std::move(print);
}

// `kind` tells which one of the three callables is set; the builder passes null for the other two.
void AddOperation(TypeInfo& info, std::string&& name, OperationKind kind, decltype(OperationInfo::invokeNoArgument)&& noArgument,
                  decltype(OperationInfo::invokeInteger)&& integer, decltype(OperationInfo::invokeObject)&& object) {
    OperationInfo& op = info.operations.emplace_back();
    op.name = std::move(name);
    op.kind = kind;
    op.invokeNoArgument = std::move(noArgument);
    op.invokeInteger = std::move(integer);
    op.invokeObject = std::move(object);
}

void OrderFields(TypeInfo& info, std::initializer_list<std::string_view> order) {
    // A field's rank is its place in `order`, or the length of `order` if it isn't listed. With
    // order {"b", "a"}, the fields a, c, b, d rank 1, 2, 0, 2 and end up as b, a, c, d.
    const auto rank = [&order](const FieldInfo& field) {
        size_t i = 0;
        for (std::string_view name : order) {
            if (name == field.name) return i;
            ++i;
        }
        return i;
    };
    // The sort has to be stable: unlisted fields all share one rank and must keep their relative
    // order.
    std::stable_sort(info.fields.begin(), info.fields.end(), [&rank](const FieldInfo& a, const FieldInfo& b) { return rank(a) < rank(b); });
}

// Never returns, which lets Inherits use the base pointer right after its null check.
void BaseNotRegistered(const std::string& derived) {
    std::fprintf(stderr, "reflection: %s inherits from a type that is not registered yet; register the base first\n", derived.c_str());
    std::abort();
}

std::string PrintNumber(float v) {
    // The shortest text that reads back as the same float ("50", "0.1", "-2.7").
    char buffer[32];
    const auto result = FloatToChars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string PrintObject(const ObjectHandle& o) {
    const SceneObject* object = o.Get();
    return object ? object->Path() : "null";
}

std::string Expected(const char* what, const DataValue& found) { return std::string("expected ") + what + ", found " + found.KindName(); }

// Accepts `minimum` to `count` numbers and leaves the slots past the list's end untouched, so the
// caller's initial values act as defaults: [2, 5] read as a Vec3 keeps z at 0. A bad item stops
// the read after earlier slots were written, so callers pass a local array.
bool ReadFloats(const DataValue& value, float* out, size_t count, size_t minimum, const char* what, std::string& error) {
    if (!value.IsList() || value.AsList().size() < minimum || value.AsList().size() > count) {
        error = Expected(what, value);
        // The kind alone would not explain the refusal of a list that is merely too short or too
        // long.
        if (value.IsList()) error += " of " + std::to_string(value.AsList().size()) + " items";
        return false;
    }
    const auto& list = value.AsList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].IsNumber() || !FitsFloat(list[i].AsNumber())) {
            error = std::string("expected ") + what + ", item " + std::to_string(i) + " is " + list[i].KindName();
            return false;
        }
        out[i] = static_cast<float>(list[i].AsNumber());
    }
    return true;
}

}  // namespace detail

bool FieldCodec<Color>::Read(const DataValue& v, FieldContext&, Color& out, std::string& error) {
    if (v.IsString()) {
        const std::string& s = v.AsString();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length picks the form, since sscanf by itself would ignore extra characters at the
        // end. "#FF8000" has 7 characters and gives 255, 128, 0 with alpha left at 255, which
        // becomes about (1, 0.502, 0, 1).
        const bool ok = s.size() == 7 ? std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3
                        : s.size() == 9 ? std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4
                                        : false;
        if (!ok) return error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"", false;
        out = {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
        return true;
    }
    // The fourth 1 makes a three-number colour opaque.
    float f[4] = {1, 1, 1, 1};
    if (!detail::ReadFloats(v, f, 4, 3, "a colour [r, g, b] or [r, g, b, a]", error)) return false;
    for (float c : f) {
        if (c < 0 || c > 1) return error = "colour components go from 0 to 1, found " + std::to_string(c), false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

}  // namespace engine
