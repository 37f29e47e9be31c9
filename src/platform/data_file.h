// Data files: the JSON text of scenes, prefabs and clips, read into DataValue trees.
//
// Plain JSON plus what makes hand-edited files pleasant: // line comments, /* block */ comments
// and a trailing comma after the last item of a list or record. Every value keeps the line it
// starts on. Refused input yields one message "file:line:col: what" (line and column from 1,
// the column counted in bytes). Nesting is capped at 256 levels so that no input can exhaust the
// stack; bytes inside strings are passed through as they are (no UTF-8 validation).
#pragma once

#include <string>
#include <string_view>

#include "platform/data_value.h"

namespace engine {

// Where and why a file was refused. Line 0 means the file itself (it could not be read).
struct DataFileError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string what;
    // "file:line:col: what", or "file: what" for line 0.
    std::string ToString() const;
};

// Parses `text`; `fileName` only labels messages. False with `error` set, `out` untouched.
bool ParseDataText(std::string_view text, const std::string& fileName, DataValue& out, std::string& error);

// Reads and parses the file at `path`. False with `error` set when it cannot be read or parsed.
bool ParseDataFile(const std::string& path, DataValue& out, std::string& error);

// The same, with the position of a refusal kept apart from its text.
bool ParseDataText(std::string_view text, const std::string& fileName, DataValue& out, DataFileError& error);
bool ParseDataFile(const std::string& path, DataValue& out, DataFileError& error);

}  // namespace engine
