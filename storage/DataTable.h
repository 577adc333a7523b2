#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nv {

// One value of a result row, typed by its SQLite storage class: INTEGER as its low 32 bits,
// REAL as double, TEXT, BLOB (copied) and NULL as absent (monostate). The whole 64 bits of an
// INTEGER are kept beside it for the reads of date-times, which pass 32 bits in 2038.
using SqlValue = std::variant<std::monostate, int32_t, double, std::string, std::vector<uint8_t>>;

// A result row addressed by column name. The rows of one table share its column list.
class DataRow {
public:
    DataRow(std::shared_ptr<const std::vector<std::string>> columns, std::vector<SqlValue> values,
        std::vector<int64_t> wideIntegers = {})
        : mColumns(std::move(columns))
        , mValues(std::move(values))
        , mWideIntegers(std::move(wideIntegers))
    {
    }

    // The value under `column`; absent when the result has no such column.
    const SqlValue& operator[](std::string_view column) const;
    const SqlValue& At(size_t index) const;

    bool IsAbsent(std::string_view column) const;
    // Typed reads; absent, or a value of another kind, gives nullopt. AsDouble also takes an
    // integer value, AsInt never narrows a double.
    std::optional<int32_t> AsInt(std::string_view column) const;
    std::optional<double> AsDouble(std::string_view column) const;
    std::optional<std::string> AsText(std::string_view column) const;
    // An INTEGER value whole, also beyond 32 bits; nullopt for any other kind.
    std::optional<int64_t> AsInt64(std::string_view column) const;
    std::optional<int64_t> Int64At(size_t index) const;

    size_t Size() const { return mValues.size(); }

private:
    std::shared_ptr<const std::vector<std::string>> mColumns;
    std::vector<SqlValue> mValues;
    std::vector<int64_t> mWideIntegers; // by position; meaningful where the value is an integer
};

// The rows of one SELECT, in the order SQLite returned them.
struct DataTable {
    std::shared_ptr<const std::vector<std::string>> ColumnList = std::make_shared<std::vector<std::string>>();
    std::vector<DataRow> Rows;

    const std::vector<std::string>& Columns() const { return *ColumnList; }
    // Position of a column, for reading many rows by At(); Columns().size() when absent (At
    // then gives absent values).
    size_t IndexOf(std::string_view column) const;
};

} // namespace nv
