// The database table's wire form: a table round-trips with every cell kind, and cut or
// oversized input from a peer is refused whole.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/DS_Table.h"

#include <gtest/gtest.h>

using NetKit::BitStream;
using NetKit::DS_Table;

namespace
{
DS_Table MakeTable()
{
    DS_Table table;
    table.AddColumn("Port", DS_Table::kNumeric);
    table.AddColumn("Game name", DS_Table::kString);
    table.AddColumn("IP address", DS_Table::kBinary);
    DS_Table::Row& full = table.AddRow(3);
    full.cells[0].Set(25000.0);
    full.cells[1].Set(std::string("Tank"));
    const uint8_t ip[4] = {1, 0, 2, 0};
    full.cells[2].Set(ip, sizeof(ip));
    // The second row leaves its cells empty.
    table.AddRow(9);
    return table;
}
} // namespace

TEST(DatabaseTableTests, TableRoundTrips)
{
    const DS_Table table = MakeTable();
    BitStream stream;
    table.Serialize(stream);
    DS_Table read;
    ASSERT_TRUE(read.Deserialize(stream));
    ASSERT_EQ(read.GetColumns().size(), 3u);
    EXPECT_EQ(read.GetColumns()[1].name, "Game name");
    EXPECT_EQ(read.GetColumns()[2].type, DS_Table::kBinary);
    ASSERT_EQ(read.GetRows().size(), 2u);
    EXPECT_EQ(read.GetRows()[0].rowID, 3u);
    EXPECT_EQ(read.GetRows()[0].cells, table.GetRows()[0].cells);
    EXPECT_TRUE(read.GetRows()[1].cells[1].isEmpty);
}

TEST(DatabaseTableTests, MalformedTablesAreRefused)
{
    BitStream whole;
    MakeTable().Serialize(whole);
    const std::vector<uint8_t> bytes(whole.GetData(), whole.GetData() + whole.GetNumberOfBytesUsed());

    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases = {
        {"cut in the middle", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"too many columns", {0xFF, 0xFF}},
        {"column type out of range", {0, 1, 0, 1, 'x', 7, 0, 0, 0, 0}},
        // One numeric column, then a row count the remaining bytes cannot hold.
        {"row count beyond the data", {0, 1, 0, 1, 'x', 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        // One string column and one row whose cell claims more bytes than are left.
        {"cell length beyond the data", {0, 1, 0, 1, 'x', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream stream(c.data.data(), c.data.size());
        DS_Table table;
        table.AddColumn("stale", DS_Table::kNumeric);
        EXPECT_FALSE(table.Deserialize(stream));
        EXPECT_TRUE(table.GetColumns().empty());
        EXPECT_TRUE(table.GetRows().empty());
    }
}
