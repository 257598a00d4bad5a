// The start-up comparison of an internal-call table with the methods an assembly marks
// as internal calls, both ways, and of the native parameter counts with the managed ones.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Export/InternalCallTable.h"
#include "Runtime/Mono/MonoIncludes.h"

struct InternalCallComparison
{
    // Managed internal calls the table does not register, in the assembly's order.
    std::vector<std::string> unregisteredMethods;
    // Table entries no managed method declares, in table order.
    std::vector<std::string> registrationsWithoutMethod;
    // Entries whose native function takes another number of parameters than the managed
    // declaration passes (the receiver of an instance call counted).
    std::vector<std::string> parameterCountMismatches;

    bool Matches() const
    {
        return unregisteredMethods.empty() && registrationsWithoutMethod.empty() && parameterCountMismatches.empty();
    }
};

// The full name the runtime binds a method's internal call by: "Ns.Class::method", with
// nested classes written "Ns.Outer/Inner".
std::string InternalCallFullName(MonoMethod* method);

InternalCallComparison CompareInternalCalls(MonoImage* image, const std::vector<InternalCallEntry>& table);
// Logs every difference as an error; answers whether there was none.
bool CheckInternalCalls(MonoImage* image, const std::vector<InternalCallEntry>& table);
