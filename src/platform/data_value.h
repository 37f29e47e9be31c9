// A parsed value of a data file (scene, prefab, clip): null, boolean, number, text, list or
// record, each remembering the line it came from so that errors can name it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class DataValue {
public:
    using List = std::vector<DataValue>;
    using Record = std::vector<std::pair<std::string, DataValue>>;  // in file order

    DataValue() = default;
    explicit DataValue(bool b, int line = 0) : value_(b), line_(line) {}
    explicit DataValue(double n, int line = 0) : value_(n), line_(line) {}
    explicit DataValue(std::string s, int line = 0) : value_(std::move(s)), line_(line) {}
    explicit DataValue(List l, int line = 0) : value_(std::move(l)), line_(line) {}
    explicit DataValue(Record r, int line = 0) : value_(std::move(r)), line_(line) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsBool() const { return std::holds_alternative<bool>(value_); }
    bool IsNumber() const { return std::holds_alternative<double>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    bool IsList() const { return std::holds_alternative<List>(value_); }
    bool IsRecord() const { return std::holds_alternative<Record>(value_); }

    bool AsBool() const { return std::get<bool>(value_); }
    double AsNumber() const { return std::get<double>(value_); }
    const std::string& AsString() const { return std::get<std::string>(value_); }
    const List& AsList() const { return std::get<List>(value_); }
    const Record& AsRecord() const { return std::get<Record>(value_); }
    List& AsList() { return std::get<List>(value_); }
    Record& AsRecord() { return std::get<Record>(value_); }

    // A member of a record, or null when absent (or when this is not a record).
    const DataValue* Get(std::string_view key) const {
        if (!IsRecord()) return nullptr;
        for (const auto& [k, v] : AsRecord()) {
            if (k == key) return &v;
        }
        return nullptr;
    }

    int Line() const { return line_; }
    void SetLine(int line) { line_ = line; }
    // "a number", "a text", ... for error messages.
    const char* KindName() const {
        switch (value_.index()) {
            case 0: return "null";
            case 1: return "a boolean";
            case 2: return "a number";
            case 3: return "a text";
            case 4: return "a list";
            default: return "a record";
        }
    }

private:
    std::variant<std::monostate, bool, double, std::string, List, Record> value_;
    int line_ = 0;
};

}  // namespace engine
