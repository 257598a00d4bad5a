// The kit's table of the lightweight database: named, typed columns and rows of cells keyed
// by a row ID, with the wire form that the database server sends in its query replies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
class BitStream;

class DS_Table
{
public:
    enum ColumnType : uint8_t
    {
        kNumeric = 0,
        kString = 1,
        kBinary = 2,
    };

    // Limits of what is read from a peer.
    static constexpr size_t kMaxColumns = 64;
    static constexpr size_t kMaxColumnNameLength = 64;
    static constexpr size_t kMaxCellBytes = 4096;

    struct Cell
    {
        bool isEmpty = true;
        double numeric = 0.0;
        // The text of a string cell or the bytes of a binary one.
        std::vector<uint8_t> bytes;

        void Set(double value);
        void Set(const std::string& text);
        void Set(const uint8_t* data, size_t length);
        std::string GetText() const { return std::string(bytes.begin(), bytes.end()); }
        bool operator==(const Cell& other) const = default;
    };
    struct Column
    {
        std::string name;
        ColumnType type = kNumeric;
    };
    struct Row
    {
        uint32_t rowID = 0;
        // One per column, in column order.
        std::vector<Cell> cells;
    };

    void AddColumn(const std::string& name, ColumnType type);
    // A row of empty cells, one per column.
    Row& AddRow(uint32_t rowID);
    void Clear();
    const std::vector<Column>& GetColumns() const { return m_Columns; }
    const std::vector<Row>& GetRows() const { return m_Rows; }

    void Serialize(BitStream& stream) const;
    // Replaces the content; false (and an empty table) when the bytes are not a whole table
    // within the limits.
    bool Deserialize(BitStream& stream);

    // The pieces of the wire form, shared with the database messages.
    static void WriteCell(BitStream& stream, ColumnType type, const Cell& cell);
    static bool ReadCell(BitStream& stream, ColumnType type, Cell& cell);
    static void WriteText(BitStream& stream, const std::string& text);
    static bool ReadText(BitStream& stream, std::string& text, size_t maxLength);

private:
    std::vector<Column> m_Columns;
    std::vector<Row> m_Rows;
};
} // namespace NetKit
