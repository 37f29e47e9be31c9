// The reflection registry: the names that data can reach.
//
// Each component type registers its type name, its scene-configured fields and its public
// operations (no argument, one integer, or one scene object). Scene files set fields by these
// names, and UI clicks, animation events and delayed calls reach operations by them. Plain data
// records (a list of lace points, say) register their fields the same way.
//
//   TypeRegistry::Global().Add<Door>("Door")
//       .Field("Speed", &Door::Speed)
//       .Field("Hinge", &Door::Hinge)          // ObjectHandle: a path to an object
//       .Operation("Open", &Door::Open)
//       .ReadOnly("swing", &Door::Swing);      // run-time state: printed, never assigned
//
// How a field's value is read from data is the FieldCodec of its C++ type. Codecs exist for
// bool, int, float, text, Vec2, Vec3, Color, ObjectHandle, Ref<T>, lists of any of them, and
// registered records; other modules add codecs for their asset types.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/data_value.h"
#include "platform/enum_names.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace engine {

class Assets;

namespace detail {
[[noreturn]] void BaseNotRegistered(const std::string& derived);
}

// What a codec may ask of the loader: references are paths to objects of the scene being built,
// and asset paths (sprites, sounds, clips) are read through the world's Assets.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // An object by its path in the scene being built; an invalid handle and a message if none.
    virtual ObjectHandle ResolveObject(std::string_view path, std::string& error) = 0;
    // Where asset paths are read from; null where values name no assets (clip keys, say).
    virtual Assets* GetAssets() { return nullptr; }
};

// A list field may be given as the children of one object instead of every path:
//   "PencilMasks1": {"childrenOf": "TraceItem/Board/Masks1"}                  // in order
//   "PencilMasks":  {"childrenOf": "HeelItem/Masks", "reversed": true}       // last child first
// Lists of objects take the children themselves, lists of components each child's first one.
bool ReadChildrenList(const DataValue& v, FieldContext& context, std::vector<ObjectHandle>& out, std::string& error);

// Reads `value` into `*out`. False with a message (what was expected, what was found) on error;
// `*out` may then be partly written, so loaders write into objects that are discarded on error.
template <class T>
struct FieldCodec;

// Scene data is what scene files and scripts may set. Read-only fields are a type's run-time
// state (private counters, flags, statics), published so that scripts and tools can read them;
// they have no `assign`, and every writer refuses them by name.
enum class FieldAccess : uint8_t { SceneData, ReadOnly };

// `owner` is the Component* of a component (whatever its other bases), or the address of a
// record.
struct FieldInfo {
    std::string name;
    FieldAccess access = FieldAccess::SceneData;
    std::string typeName;  // for messages: "integer", "list of scene objects", ...
    std::function<bool(void* owner, const DataValue& value, FieldContext& context, std::string& error)> assign;
    // The field's current value as text ("3", "0.5", "true", "Canvas/Panel", "[1, 2]"), for the
    // script driver and tools. Null when the field's codec cannot write its values.
    std::function<std::string(const void* owner)> print;
};

// A codec may also write a value back as text: static std::string Print(const T&).
template <class T>
concept PrintableField = requires(const T& v) {
    { FieldCodec<T>::Print(v) } -> std::convertible_to<std::string>;
};

enum class OperationKind { NoArgument, Integer, Object };

struct OperationInfo {
    std::string name;
    OperationKind kind = OperationKind::NoArgument;
    std::function<void(Component&)> invokeNoArgument;
    std::function<void(Component&, int)> invokeInteger;
    std::function<void(Component&, ObjectHandle)> invokeObject;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;  // null for records
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
};

namespace detail {
// What the builder's templates hand over, out of line: a game registers hundreds of fields and
// operations, and each is then a call rather than the list's and the record's code over again.
void AddField(TypeInfo& info, std::string&& name, FieldAccess access, std::string&& typeName, decltype(FieldInfo::assign)&& assign,
              decltype(FieldInfo::print)&& print);
void AddOperation(TypeInfo& info, std::string&& name, OperationKind kind, decltype(OperationInfo::invokeNoArgument)&& noArgument,
                  decltype(OperationInfo::invokeInteger)&& integer, decltype(OperationInfo::invokeObject)&& object);
void OrderFields(TypeInfo& info, std::initializer_list<std::string_view> order);
}  // namespace detail

// Builder returned by TypeRegistry::Add / AddRecord.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class Owner, class F>
    TypeBuilder& Field(std::string name, F Owner::*member) {
        const auto assign = [member](void* owner, const DataValue& value, FieldContext& context, std::string& error) {
            return FieldCodec<F>::Read(value, context, OwnerOf(owner)->*member, error);
        };
        if constexpr (PrintableField<F>) {
            detail::AddField(info_, std::move(name), FieldAccess::SceneData, FieldCodec<F>::Name(), assign,
                             [member](const void* owner) { return FieldCodec<F>::Print(OwnerOf(const_cast<void*>(owner))->*member); });
        } else {
            detail::AddField(info_, std::move(name), FieldAccess::SceneData, FieldCodec<F>::Name(), assign, nullptr);
        }
        return *this;
    }

    template <class Owner>
    TypeBuilder& Operation(std::string name, void (Owner::*method)()) {
        detail::AddOperation(info_, std::move(name), OperationKind::NoArgument, [method](Component& c) { (static_cast<T&>(c).*method)(); }, nullptr, nullptr);
        return *this;
    }
    template <class Owner>
    TypeBuilder& Operation(std::string name, void (Owner::*method)(int)) {
        detail::AddOperation(info_, std::move(name), OperationKind::Integer, nullptr, [method](Component& c, int v) { (static_cast<T&>(c).*method)(v); }, nullptr);
        return *this;
    }
    template <class Owner>
    TypeBuilder& Operation(std::string name, void (Owner::*method)(ObjectHandle)) {
        detail::AddOperation(info_, std::move(name), OperationKind::Object, nullptr, nullptr, [method](Component& c, ObjectHandle o) { (static_cast<T&>(c).*method)(o); });
        return *this;
    }

    // Publishes run-time state for reading: `getter` is a const member function or a callable
    // taking `const T&` (a static's getter ignores it). Scene files and `set` refuse the field.
    template <class Getter>
    TypeBuilder& ReadOnly(std::string name, Getter getter) {
        using Value = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        static_assert(PrintableField<Value>, "a read-only field's value must be printable");
        detail::AddField(info_, std::move(name), FieldAccess::ReadOnly, FieldCodec<Value>::Name(), nullptr, [getter](const void* owner) {
            return std::string(FieldCodec<Value>::Print(std::invoke(getter, static_cast<const T&>(*OwnerOf(const_cast<void*>(owner))))));
        });
        return *this;
    }

    // Takes over the fields and operations of an already registered base type.
    template <class Base>
    TypeBuilder& Inherits();

    // Lists the fields named here first, in this order, and the others after them as they were:
    // for a type whose inherited fields belong among its own, in the order it declares them.
    TypeBuilder& OrderFields(std::initializer_list<std::string_view> order) {
        detail::OrderFields(info_, order);
        return *this;
    }

private:
    // A component's fields are reached through its Component* (whatever its other bases), a
    // record's through its own address.
    static T* OwnerOf(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(owner));
        } else {
            return static_cast<T*>(owner);
        }
    }
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    // Registers a component type; scene files can create it when it is default-constructible. Registering a name again replaces it.
    template <class T>
    TypeBuilder<T> Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        TypeInfo& info = Insert(std::move(name), std::type_index(typeid(T)));
        if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
        return TypeBuilder<T>(info);
    }
    // Registers a plain data record read field by field.
    template <class T>
    TypeBuilder<T> AddRecord(std::string name) {
        return TypeBuilder<T>(Insert(std::move(name), std::type_index(typeid(T))));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    TypeInfo& Insert(std::string name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// The registered type of a live component, or null.
const TypeInfo* FindTypeOf(const Component& component);

// The refusal of a write to a read-only field: "Type.field is run-time state (read-only)".
std::string ReadOnlyMessage(std::string_view type, std::string_view field);

// Calls operation `name` of `component` with no argument / an integer / an object.
// False with a message when the type has no such operation of that kind.
bool InvokeOperation(Component& component, std::string_view name, std::string& error);

template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::Inherits() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo* base = TypeRegistry::Global().Find(std::type_index(typeid(Base)));
    // A base registered after its derived type would leave the derived one without its fields.
    if (!base) detail::BaseNotRegistered(info_.name);
    {
        for (const FieldInfo& f : base->fields) {
            FieldInfo copy = f;
            // The base's setter casts to Base*; re-base the pointer through T*.
            if constexpr (!std::is_base_of_v<Component, T>) {
                // A record's base fields need the record's address adjusted to the base.
                if (f.assign) {
                    copy.assign = [inner = f.assign](void* owner, const DataValue& v, FieldContext& c, std::string& e) {
                        Base* asBase = static_cast<T*>(owner);
                        return inner(asBase, v, c, e);
                    };
                }
                if (f.print) {
                    copy.print = [inner = f.print](const void* owner) {
                        const Base* asBase = static_cast<const T*>(owner);
                        return inner(asBase);
                    };
                }
            }
            info_.fields.push_back(std::move(copy));
        }
        for (const OperationInfo& op : base->operations) info_.operations.push_back(op);
    }
    return *this;
}

// --- Codecs ---------------------------------------------------------------------------------

namespace detail {
std::string Expected(const char* what, const DataValue& found);
inline std::string Expected(const std::string& what, const DataValue& found) { return "expected " + what + ", found " + found.KindName(); }
// Shortest text that reads back as the same float.
std::string PrintNumber(float v);
// The object's path, or "null".
std::string PrintObject(const ObjectHandle& o);
bool ReadFloats(const DataValue& value, float* out, size_t count, size_t minimum, const char* what, std::string& error);
// A number a float field can hold: finite as a float too (1e308 would become infinity).
inline bool FitsFloat(double v) { return std::isfinite(v) && std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max()); }
// A value that data gives by name: a text from `names` (enum_names.h). Anything else is refused
// with the same list of names.
template <class E, size_t N>
bool ReadEnum(const DataValue& v, const EnumName<E> (&names)[N], std::string_view what, E& out, std::string& error,
              LetterCase letterCase = LetterCase::Exact) {
    if (!v.IsString()) return error = UnknownName(names, what, v.KindName()), false;
    return ParseEnum(v.AsString(), names, what, out, error, letterCase);
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "boolean"; }
    static bool Read(const DataValue& v, FieldContext&, bool& out, std::string& error) {
        if (!v.IsBool()) return error = detail::Expected("true or false", v), false;
        out = v.AsBool();
        return true;
    }
    static std::string Print(bool v) { return v ? "true" : "false"; }
};

template <>
struct FieldCodec<int> {
    static const char* Name() { return "integer"; }
    static bool Read(const DataValue& v, FieldContext&, int& out, std::string& error) {
        if (!v.IsNumber()) return error = detail::Expected("a whole number", v), false;
        const double n = v.AsNumber();
        if (!(n == std::floor(n)) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            error = "expected a whole number in the 32-bit range, found " + std::to_string(n);
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }
    static std::string Print(int v) { return std::to_string(v); }
};

template <>
struct FieldCodec<float> {
    static const char* Name() { return "number"; }
    static bool Read(const DataValue& v, FieldContext&, float& out, std::string& error) {
        if (!v.IsNumber() || !detail::FitsFloat(v.AsNumber())) return error = detail::Expected("a finite number", v), false;
        out = static_cast<float>(v.AsNumber());
        return true;
    }
    static std::string Print(float v) { return detail::PrintNumber(v); }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "text"; }
    static bool Read(const DataValue& v, FieldContext&, std::string& out, std::string& error) {
        if (!v.IsString()) return error = detail::Expected("a text", v), false;
        out = v.AsString();
        return true;
    }
    static std::string Print(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static const char* Name() { return "vector [x, y]"; }
    static bool Read(const DataValue& v, FieldContext&, Vec2& out, std::string& error) {
        float f[2];
        if (!detail::ReadFloats(v, f, 2, 2, "a vector [x, y]", error)) return false;
        out = {f[0], f[1]};
        return true;
    }
    static std::string Print(Vec2 v) { return "[" + detail::PrintNumber(v.x) + ", " + detail::PrintNumber(v.y) + "]"; }
};

template <>
struct FieldCodec<Vec3> {
    static const char* Name() { return "vector [x, y, z]"; }
    static bool Read(const DataValue& v, FieldContext&, Vec3& out, std::string& error) {
        float f[3] = {0, 0, 0};
        if (!detail::ReadFloats(v, f, 3, 2, "a vector [x, y] or [x, y, z]", error)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static std::string Print(Vec3 v) {
        return "[" + detail::PrintNumber(v.x) + ", " + detail::PrintNumber(v.y) + ", " + detail::PrintNumber(v.z) + "]";
    }
};

// A colour as [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static const char* Name() { return "colour"; }
    static bool Read(const DataValue& v, FieldContext&, Color& out, std::string& error);
    static std::string Print(Color c) {
        return "[" + detail::PrintNumber(c.r) + ", " + detail::PrintNumber(c.g) + ", " + detail::PrintNumber(c.b) + ", " + detail::PrintNumber(c.a) + "]";
    }
};

template <>
struct FieldCodec<ObjectHandle> {
    static const char* Name() { return "scene object"; }
    static bool Read(const DataValue& v, FieldContext& context, ObjectHandle& out, std::string& error) {
        if (v.IsNull()) return out = {}, true;
        if (!v.IsString()) return error = detail::Expected("a path to an object", v), false;
        ObjectHandle found = context.ResolveObject(v.AsString(), error);
        if (!found) return false;  // the field keeps what it had
        out = std::move(found);
        return true;
    }
    static std::string Print(const ObjectHandle& o) { return detail::PrintObject(o); }
};

// A component by the path of its object: the first component of the object that is a T.
template <class T>
struct FieldCodec<Ref<T>> {
    static const char* Name() { return "component"; }
    static bool Read(const DataValue& v, FieldContext& context, Ref<T>& out, std::string& error) {
        if (v.IsNull()) return out = {}, true;
        if (!v.IsString()) return error = detail::Expected("a path to an object", v), false;
        ObjectHandle object = context.ResolveObject(v.AsString(), error);
        if (!object) return false;
        Ref<T> found = object->template GetComponent<T>();
        if (!found) {
            const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(T)));
            error = "object '" + v.AsString() + "' has no " + (info ? info->name : std::string("component of the field's type"));
            return false;
        }
        out = std::move(found);
        return true;
    }
    static std::string Print(const Ref<T>& r) { return r ? detail::PrintObject(r->ObjectRef()) : "null"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Name() { return std::string("list of ") + FieldCodec<T>::Name(); }
    static bool Read(const DataValue& v, FieldContext& context, std::vector<T>& out, std::string& error) {
        if (v.IsRecord()) return ReadChildren(v, context, out, error);
        if (!v.IsList()) return error = detail::Expected("a list", v), false;
        std::vector<T> items(v.AsList().size());
        for (size_t i = 0; i < items.size(); ++i) {
            if (!FieldCodec<T>::Read(v.AsList()[i], context, items[i], error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static bool ReadChildren(const DataValue& v, FieldContext& context, std::vector<T>& out, std::string& error) {
        if constexpr (std::is_same_v<T, ObjectHandle>) {
            return ReadChildrenList(v, context, out, error);
        } else if constexpr (requires(ObjectHandle o) { o->template GetComponent<typename T::Target>(); }) {
            std::vector<ObjectHandle> children;
            if (!ReadChildrenList(v, context, children, error)) return false;
            std::vector<T> items;
            for (const ObjectHandle& child : children) {
                items.push_back(child->template GetComponent<typename T::Target>());
                if (!items.back()) return error = "child '" + child->Path() + "' has no component of the list's type", false;
            }
            out = std::move(items);
            return true;
        } else {
            return error = detail::Expected("a list", v), false;
        }
    }
    static std::string Print(const std::vector<T>& items)
        requires PrintableField<T>
    {
        std::string out = "[";
        for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + std::string(FieldCodec<T>::Print(items[i]));
        return out + "]";
    }
};

// Registered plain data records: every member named in the data must be a field of the record.
template <class T>
struct FieldCodec {
    static std::string Name() {
        const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(T)));
        return info ? "record " + info->name : std::string("unregistered record");
    }
    static bool Read(const DataValue& v, FieldContext& context, T& out, std::string& error) {
        const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(T)));
        if (!info) return error = "this field's record type is not registered", false;
        if (!v.IsRecord()) return error = detail::Expected("a record { ... } of " + info->name, v), false;
        // Read into a copy: a member refused halfway leaves the record as it was, not half written.
        T read = out;
        for (const auto& [key, member] : v.AsRecord()) {
            const FieldInfo* field = info->FindField(key);
            if (!field) return error = info->name + " has no field '" + key + "'", false;
            if (!field->assign) return error = ReadOnlyMessage(info->name, key), false;
            if (!field->assign(&read, member, context, error)) {
                error = key + ": " + error;
                return false;
            }
        }
        out = std::move(read);
        return true;
    }
};

}  // namespace engine
