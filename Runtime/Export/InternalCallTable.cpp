// Joining the generated family tables and registering them with the runtime.
#include "Runtime/Export/InternalCallTable.h"

#include "Runtime/Mono/MonoIncludes.h"

std::vector<InternalCallEntry> JoinInternalCallFamilies(std::initializer_list<InternalCallFamily> families)
{
    std::vector<InternalCallEntry> table;
    for (const InternalCallFamily& family : families)
        table.insert(table.end(), family.entries, family.entries + family.count);
    return table;
}

void RegisterInternalCalls(const std::vector<InternalCallEntry>& table)
{
    // The runtime copies the name.
    for (const InternalCallEntry& entry : table)
        mono_add_internal_call(entry.name, entry.function);
}
