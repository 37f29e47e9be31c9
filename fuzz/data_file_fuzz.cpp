// Fuzz target: the data file reader (JSON with comments and trailing commas) on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/data_file.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderr(false);
    engine::DataValue value;
    std::string error;
    engine::ParseDataText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scene", value, error);
    return 0;
}
