// The database table and its wire form: the column count and columns (name, type), the row
// count, then per row its ID and a cell per column (an empty bit, then a double for numeric
// cells or a 32-bit length and the bytes for the others). Reads are bounded by the limits.
#include "Platform/NetKit/DS_Table.h"

#include "Platform/NetKit/BitStream.h"

namespace NetKit
{
void DS_Table::Cell::Set(double value)
{
    isEmpty = false;
    numeric = value;
    bytes.clear();
}

void DS_Table::Cell::Set(const std::string& text)
{
    isEmpty = false;
    numeric = 0.0;
    bytes.assign(text.begin(), text.end());
}

void DS_Table::Cell::Set(const uint8_t* data, size_t length)
{
    isEmpty = false;
    numeric = 0.0;
    bytes.assign(data, data + length);
}

void DS_Table::AddColumn(const std::string& name, ColumnType type)
{
    m_Columns.push_back(Column{name, type});
    for (Row& row : m_Rows)
        row.cells.emplace_back();
}

DS_Table::Row& DS_Table::AddRow(uint32_t rowID)
{
    Row& row = m_Rows.emplace_back();
    row.rowID = rowID;
    row.cells.resize(m_Columns.size());
    return row;
}

void DS_Table::Clear()
{
    m_Columns.clear();
    m_Rows.clear();
}

void DS_Table::WriteText(BitStream& stream, const std::string& text)
{
    stream.Write(static_cast<uint16_t>(text.size()));
    stream.WriteBytes(text.data(), text.size());
}

bool DS_Table::ReadText(BitStream& stream, std::string& text, size_t maxLength)
{
    uint16_t length = 0;
    if (!stream.Read(length) || length > maxLength || length * 8u > stream.GetNumberOfUnreadBits())
        return false;
    text.resize(length);
    return stream.ReadBytes(text.data(), length);
}

void DS_Table::WriteCell(BitStream& stream, ColumnType type, const Cell& cell)
{
    stream.Write(cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == kNumeric)
    {
        stream.Write(cell.numeric);
        return;
    }
    stream.Write(static_cast<uint32_t>(cell.bytes.size()));
    stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
}

bool DS_Table::ReadCell(BitStream& stream, ColumnType type, Cell& cell)
{
    cell = Cell();
    bool empty = true;
    if (!stream.Read(empty))
        return false;
    if (empty)
        return true;
    cell.isEmpty = false;
    if (type == kNumeric)
        return stream.Read(cell.numeric);
    uint32_t length = 0;
    if (!stream.Read(length) || length > kMaxCellBytes || length * 8ull > stream.GetNumberOfUnreadBits())
        return false;
    cell.bytes.resize(length);
    return stream.ReadBytes(cell.bytes.data(), length);
}

void DS_Table::Serialize(BitStream& stream) const
{
    stream.Write(static_cast<uint16_t>(m_Columns.size()));
    for (const Column& column : m_Columns)
    {
        WriteText(stream, column.name);
        stream.Write(static_cast<uint8_t>(column.type));
    }
    stream.Write(static_cast<uint32_t>(m_Rows.size()));
    for (const Row& row : m_Rows)
    {
        stream.Write(row.rowID);
        for (size_t i = 0; i < m_Columns.size(); ++i)
            WriteCell(stream, m_Columns[i].type, row.cells[i]);
    }
}

bool DS_Table::Deserialize(BitStream& stream)
{
    Clear();
    uint16_t columnCount = 0;
    bool valid = stream.Read(columnCount) && columnCount <= kMaxColumns;
    for (uint16_t i = 0; valid && i < columnCount; ++i)
    {
        Column column;
        uint8_t type = 0;
        valid = ReadText(stream, column.name, kMaxColumnNameLength) && stream.Read(type) && type <= kBinary;
        column.type = static_cast<ColumnType>(type);
        m_Columns.push_back(column);
    }
    uint32_t rowCount = 0;
    // Every row takes at least its ID and an empty bit per cell: a count the bytes cannot hold is refused.
    valid = valid && stream.Read(rowCount) && rowCount * (32ull + columnCount) <= stream.GetNumberOfUnreadBits();
    for (uint32_t r = 0; valid && r < rowCount; ++r)
    {
        uint32_t rowID = 0;
        valid = stream.Read(rowID);
        Row& row = AddRow(rowID);
        for (size_t c = 0; valid && c < m_Columns.size(); ++c)
            valid = ReadCell(stream, m_Columns[c].type, row.cells[c]);
    }
    if (!valid)
        Clear();
    return valid;
}
} // namespace NetKit
