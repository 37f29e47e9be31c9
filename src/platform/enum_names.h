// Names for values that text gives by name: scene fields (draw modes, mask interactions,
// alignments), clip tracks (properties, interpolations), ease names, script words, ad behaviour
// items. Each set is one table of name/value pairs, read with ParseEnum and written back with
// EnumNameOf, so that reading, printing and the list of names in a message never disagree.
//
//   constexpr EnumName<DrawMode> kDrawModes[] = {{"simple", DrawMode::Simple}, ...};
//   if (!ParseEnum(text, kDrawModes, "a draw mode", mode, error)) ...
//      // error: expected a draw mode ("simple", "sliced", "tiled"), found "round"
//
// The value type is anything comparable (an enum, a bool). Depends on nothing.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

enum class LetterCase { Exact, Any };

namespace detail {

inline bool SameName(std::string_view a, std::string_view b, LetterCase letterCase) {
    if (letterCase == LetterCase::Exact) return a == b;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace detail

// The table's names, each quoted, separated by commas: "a", "b", "c".
template <class E, size_t N>
std::string KnownNames(const EnumName<E> (&names)[N]) {
    std::string list;
    for (size_t i = 0; i < N; ++i) list += std::string(i ? ", \"" : "\"") + names[i].name + "\"";
    return list;
}

// The message for a name that is not in the table: expected <what> ("a", "b"), found <found>.
// `what` carries its article ("a draw mode"); `found` is already quoted or described.
template <class E, size_t N>
std::string UnknownName(const EnumName<E> (&names)[N], std::string_view what, std::string_view found) {
    return "expected " + std::string(what) + " (" + KnownNames(names) + "), found " + std::string(found);
}

// Looks `text` up in `names`. False, with a message that lists every known name, when it is none
// of them; `out` is left as it was then.
template <class E, size_t N>
bool ParseEnum(std::string_view text, const EnumName<E> (&names)[N], std::string_view what, E& out, std::string& error,
               LetterCase letterCase = LetterCase::Exact) {
    for (const EnumName<E>& entry : names) {
        if (detail::SameName(text, entry.name, letterCase)) {
            out = entry.value;
            return true;
        }
    }
    error = UnknownName(names, what, "\"" + std::string(text) + "\"");
    return false;
}

// The name of `value` in `names` (the first, if several share it), or `fallback`.
template <class E, size_t N>
const char* EnumNameOf(const EnumName<E> (&names)[N], E value, const char* fallback = "?") {
    for (const EnumName<E>& entry : names) {
        if (entry.value == value) return entry.name;
    }
    return fallback;
}

}  // namespace engine
