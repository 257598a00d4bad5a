// The kit's lightweight database client plug-in: queries a table of a database server,
// updates or adds a row of it and removes a row. The server's answers (a serialized table,
// unknown table, wrong password) reach the application as packets.
#pragma once

#include "Platform/NetKit/DS_Table.h"
#include "Platform/NetKit/PluginInterface.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <string>

namespace NetKit
{
class BitStream;

// One cell of a row update: its value, the column type and the column name.
struct DatabaseCellUpdate
{
    static constexpr size_t kMaxColumnNameLength = 64;

    DS_Table::Cell cellValue;
    DS_Table::ColumnType columnType = DS_Table::kNumeric;
    std::string columnName;
};

enum DatabaseRowUpdateMode : uint8_t
{
    kRowUpdateOnly = 0,
    kRowUpdateOrAdd = 1,
    kRowAddOnly = 2,
};

class LightweightDatabaseClient : public PluginInterface
{
public:
    static constexpr size_t kTagLength = 3;
    static constexpr size_t kMaxCellUpdates = 32;

    // Each sends one message over the peer's connection to the server (or, with broadcast, to
    // every connected system); false when nothing could be sent.
    bool QueryTable(const uint8_t (&tag)[kTagLength], const char* tableName, const char* password,
                    const SystemAddress& server, bool broadcast);
    bool UpdateRow(const uint8_t (&tag)[kTagLength], const char* tableName, const char* password,
                   DatabaseRowUpdateMode mode, bool hasRowID, uint32_t rowID, const DatabaseCellUpdate* cells,
                   uint8_t cellCount, const SystemAddress& server, bool broadcast);
    bool RemoveRow(const char* tableName, const char* password, uint32_t rowID, const SystemAddress& server,
                   bool broadcast);

    // Delivers the server's answers.
    PluginReceiveResult OnReceive(Packet& packet) override;

    // The message bodies, for servers that speak the same protocol.
    static void WriteCellUpdate(BitStream& stream, const DatabaseCellUpdate& cell);
    static bool ReadCellUpdate(BitStream& stream, DatabaseCellUpdate& cell);

private:
    bool SendToServer(const BitStream& stream, const SystemAddress& server, bool broadcast);
};
} // namespace NetKit
