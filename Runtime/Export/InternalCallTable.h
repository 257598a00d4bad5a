// The internal-call table: every internal call of the managed API with its full managed
// name and native function, generated from one table file, and its registration.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

struct InternalCallEntry
{
    // "<namespace>.<class>::<method>", no parameter list.
    const char* name;
    // The binding family the generated registration groups it under.
    const char* family;
    const void* function;
    // Native parameters, the receiver of an instance call included.
    int parameterCount;
};

struct InternalCallFamily
{
    const InternalCallEntry* entries;
    size_t count;
};

std::vector<InternalCallEntry> JoinInternalCallFamilies(std::initializer_list<InternalCallFamily> families);
// Binds each name to its function in the runtime, in table order.
void RegisterInternalCalls(const std::vector<InternalCallEntry>& table);

// The engine's table (generated): every internal call kept in the managed API assembly.
const std::vector<InternalCallEntry>& GetKeptInternalCallTable();
void RegisterKeptInternalCalls();
