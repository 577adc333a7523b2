/*
 * Finds the values of a result row by column name or position and hands them out by kind. A
 * missing column, a row shorter than the column list and a NULL all end in the same absent value,
 * so callers need one check. To read many rows, look a column up once with IndexOf and pass the
 * position to At or Int64At.
 */
#include "storage/DataTable.h"

namespace nv {
namespace {

// Lives as long as the program, because operator[] and At return references to it.
const SqlValue ABSENT {};

} // namespace

const SqlValue& DataRow::operator[](std::string_view column) const
{
    // Results have a handful of columns; a linear scan beats any map here.
    const auto& names = *mColumns;
    for (size_t i = 0; i < names.size() && i < mValues.size(); ++i)
        if (names[i] == column)
            return mValues[i];
    return ABSENT;
}

const SqlValue& DataRow::At(size_t index) const { return index < mValues.size() ? mValues[index] : ABSENT; }

bool DataRow::IsAbsent(std::string_view column) const
{
    return std::holds_alternative<std::monostate>((*this)[column]);
}

std::optional<int32_t> DataRow::AsInt(std::string_view column) const
{
    if (auto* v = std::get_if<int32_t>(&(*this)[column]))
        return *v;
    return std::nullopt;
}

std::optional<double> DataRow::AsDouble(std::string_view column) const
{
    const SqlValue& value = (*this)[column];
    if (auto* d = std::get_if<double>(&value))
        return *d;
    if (auto* i = std::get_if<int32_t>(&value))
        return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<std::string> DataRow::AsText(std::string_view column) const
{
    if (auto* s = std::get_if<std::string>(&(*this)[column]))
        return *s;
    return std::nullopt;
}

std::optional<int64_t> DataRow::Int64At(size_t index) const
{
    const auto* narrow = std::get_if<int32_t>(&At(index));
    if (!narrow)
        return std::nullopt;
    // The low 32 bits alone mislead: 4102444800 sits in the value as -192522496, while the wide
    // list has it whole. A row built without that list falls back to the 32-bit value.
    return index < mWideIntegers.size() ? mWideIntegers[index] : int64_t(*narrow);
}

std::optional<int64_t> DataRow::AsInt64(std::string_view column) const
{
    const auto& names = *mColumns;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == column)
            return Int64At(i);
    return std::nullopt;
}

size_t DataTable::IndexOf(std::string_view column) const
{
    const auto& names = *ColumnList;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == column)
            return i;
    return names.size();
}

} // namespace nv
