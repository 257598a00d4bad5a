// Internal calls of VorixEngine.Object.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"

MonoBoolean Object_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    const bool lhsAlive = IsScriptObjectAlive(lhs);
    const bool rhsAlive = IsScriptObjectAlive(rhs);
    if (!lhsAlive || !rhsAlive)
        return !lhsAlive && !rhsAlive;
    return GetManagedInstanceID(lhs) == GetManagedInstanceID(rhs);
}
