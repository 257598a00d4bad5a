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
    // The runtime copies the name. The calls are added raw: a call added the ordinary way
    // is wrapped in a switch of the thread's collector state on every call, which under the
    // preemptive suspend the runtime is started with decides nothing (the collector stops a
    // thread by signal, whatever its state), yet costs each script call to the engine a
    // thread-local look-up and two calls into the runtime.
    for (const InternalCallEntry& entry : table)
        mono_dangerous_add_raw_internal_call(entry.name, entry.function);
}
