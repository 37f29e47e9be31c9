// Fuzz target: the script reader: splitting into words and the start settings at the top.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/script_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    std::vector<engine::ScriptLine> lines;
    std::string error;
    if (!engine::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script", lines, error)) return 0;
    std::map<std::string, int> settings;
    bool present = false;
    engine::ReadStartSettings(lines, "fuzz.script", settings, present, error);
    return 0;
}
