// Internal calls of VorixEngine.Ping: the script object shares its ping record with the
// network manager's ping queue, so either may let go first.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
PingTime* RecordOf(MonoObject* self)
{
    return static_cast<PingTime*>(GetManagedRecordField(self));
}
} // namespace

void Ping_Constructor(MonoObject* self, MonoString* address)
{
    auto* record = new PingTime(ManagedStringToString(address));
    SetManagedRecordField(self, record);
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->QueuePing(*record);
    else
        ErrorString("Ping: there is no network manager to run the ping");
}

void Ping_DestroyPing(MonoObject* self)
{
    PingTime* record = RecordOf(self);
    if (record == nullptr)
        return;
    SetManagedRecordField(self, nullptr);
    record->Release();
}

// A destroyed ping reads as not done, with no time and no address.
MonoBoolean Ping_get_isDone(MonoObject* self)
{
    PingTime* record = RecordOf(self);
    return record != nullptr && record->IsDone();
}

int32_t Ping_get_time(MonoObject* self)
{
    PingTime* record = RecordOf(self);
    return record != nullptr ? record->GetTime() : -1;
}

MonoString* Ping_get_ip(MonoObject* self)
{
    PingTime* record = RecordOf(self);
    return CreateManagedString(record != nullptr ? record->GetIP() : std::string());
}
