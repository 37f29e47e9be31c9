// Fuzz target: the settings file parser; what it accepts must write back and read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, int, std::less<>> values;
    std::string error;
    if (!engine::SettingsStore::ParseText(std::string_view(reinterpret_cast<const char*>(data), size), values, error)) return 0;
    std::string text;
    for (const auto& [key, value] : values) text += key + " = " + std::to_string(value) + "\n";
    std::map<std::string, int, std::less<>> again;
    if (!engine::SettingsStore::ParseText(text, again, error) || again != values) std::abort();
    return 0;
}
