// The ahead-of-time compiled modules linked into the executable and the native entry
// points scripts reach through P/Invoke to "__Internal", registered before the runtime
// starts.
#pragma once

#include <span>

struct PInvokeSymbol
{
    // The C name of the entry point, as the managed declaration names it.
    const char* name;
    const void* function;
};

// Registers every linked module in the engine's fixed order (a module that is not linked
// into this executable is skipped), sets the direct-call switch and keeps the P/Invoke
// entry points. The executable exports its symbols, which is how the runtime resolves
// "__Internal"; the table keeps each entry point linked. Called first of all.
void RegisterManagedModules(std::span<const PInvokeSymbol> pinvokeSymbols = {});

// The names of the modules RegisterManagedModules registered, in order.
std::span<const char* const> GetRegisteredManagedModules();

// While set, method caches keep each method's direct-call entry.
bool IsDirectCallEnabled();
void SetDirectCallEnabled(bool enabled);

struct _MonoMethod;
// The method's direct-call entry, called as (instance, exception out-pointer): the
// runtime's compiled entry when the direct-call switch is set; null for null and when
// the switch is off.
void* GetMethodInvoker(_MonoMethod* method);
