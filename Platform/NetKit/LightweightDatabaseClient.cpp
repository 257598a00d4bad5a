// The lightweight database client. Messages: query (tag, table, password), update row (tag,
// table, password, mode, row-ID bit and row ID, cell count, cells as name, type and value),
// remove row (table, password, row ID); texts as a 16-bit length and the bytes.
#include "Platform/NetKit/LightweightDatabaseClient.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/Peer.h"

namespace NetKit
{
namespace
{
void WriteHeader(BitStream& stream, uint8_t id, const char* tableName, const char* password)
{
    stream.Write(id);
    // A null name or password travels as a text of length zero, so the fields behind it keep their
    // order.
    DS_Table::WriteText(stream, tableName != nullptr ? tableName : "");
    DS_Table::WriteText(stream, password != nullptr ? password : "");
}
} // namespace

bool LightweightDatabaseClient::SendToServer(const BitStream& stream, const SystemAddress& server, bool broadcast)
{
    Peer* peer = GetPeer();
    // A broadcast needs only a peer; the server's connection matters only when the message goes to
    // that one system.
    if (peer == nullptr || (!broadcast && !peer->IsConnected(server)))
        return false;
    return peer->Send(stream, kHighPriority, kReliableOrdered, 0, server, broadcast);
}

bool LightweightDatabaseClient::QueryTable(const uint8_t (&tag)[kTagLength], const char* tableName,
                                           const char* password, const SystemAddress& server, bool broadcast)
{
    BitStream stream;
    WriteHeader(stream, kIDDatabaseQueryRequest, tableName, password);
    // The tag follows the header's texts: with table "ab" and an empty password, the id and texts
    // take 1 + 4 + 2 bytes and the tag starts at byte 7.
    stream.WriteBytes(tag, kTagLength);
    return SendToServer(stream, server, broadcast);
}

bool LightweightDatabaseClient::UpdateRow(const uint8_t (&tag)[kTagLength], const char* tableName, const char* password,
                                          DatabaseRowUpdateMode mode, bool hasRowID, uint32_t rowID,
                                          const DatabaseCellUpdate* cells, uint8_t cellCount,
                                          const SystemAddress& server, bool broadcast)
{
    // Refused before anything is written; a null array is accepted only with a count of zero.
    if (cellCount > kMaxCellUpdates || (cellCount > 0 && cells == nullptr))
        return false;
    BitStream stream;
    WriteHeader(stream, kIDDatabaseUpdateRow, tableName, password);
    stream.WriteBytes(tag, kTagLength);
    stream.Write(static_cast<uint8_t>(mode));
    stream.Write(hasRowID);
    // The row ID is written even when hasRowID is false, so a reader must take its 32 bits in both
    // cases. The flag before it is a single bit, so from here on the fields are not byte-aligned.
    stream.Write(rowID);
    stream.Write(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
        WriteCellUpdate(stream, cells[i]);
    return SendToServer(stream, server, broadcast);
}

bool LightweightDatabaseClient::RemoveRow(const char* tableName, const char* password, uint32_t rowID,
                                          const SystemAddress& server, bool broadcast)
{
    BitStream stream;
    WriteHeader(stream, kIDDatabaseRemoveRow, tableName, password);
    // This message has no tag; the row ID comes straight after the password.
    stream.Write(rowID);
    return SendToServer(stream, server, broadcast);
}

void LightweightDatabaseClient::WriteCellUpdate(BitStream& stream, const DatabaseCellUpdate& cell)
{
    // A longer name is cut to its first 64 bytes, because ReadCellUpdate refuses a text above that
    // limit.
    DS_Table::WriteText(stream, cell.columnName.substr(0, DatabaseCellUpdate::kMaxColumnNameLength));
    // The type goes ahead of the value because ReadCell needs it to choose the form: a filled
    // numeric cell takes 1 + 64 bits, a five-byte string 1 + 32 + 40.
    stream.Write(static_cast<uint8_t>(cell.columnType));
    DS_Table::WriteCell(stream, cell.columnType, cell.cellValue);
}

// On failure the cell may already hold the new name or type, so a caller should use it only after
// true.
bool LightweightDatabaseClient::ReadCellUpdate(BitStream& stream, DatabaseCellUpdate& cell)
{
    uint8_t type = 0;
    if (!DS_Table::ReadText(stream, cell.columnName, DatabaseCellUpdate::kMaxColumnNameLength) || !stream.Read(type) ||
        type > DS_Table::kBinary)
        return false;
    // The range check above comes before this cast, so an unknown type byte never reaches the
    // cell.
    cell.columnType = static_cast<DS_Table::ColumnType>(type);
    return DS_Table::ReadCell(stream, cell.columnType, cell.cellValue);
}

PluginReceiveResult LightweightDatabaseClient::OnReceive(Packet& packet)
{
    // Needs a packet of at least one byte. Only the id is examined; the body stays as it arrived,
    // for the application to decode.
    switch (packet.data[0])
    {
    case kIDDatabaseQueryReply:
    case kIDDatabaseUnknownTable:
    case kIDDatabaseIncorrectPassword:
        return PluginReceiveResult::kDeliver;
    default:
        return PluginReceiveResult::kPass;
    }
}
} // namespace NetKit
