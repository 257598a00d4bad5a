// Internal calls of VorixEngine.LayerMask: layer names from the tag manager's table.
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedStrings.h"

MonoString* LayerMask_LayerToName(int32_t layer)
{
    return CreateManagedString(LayerToName(layer));
}

int32_t LayerMask_NameToLayer(MonoString* layerName)
{
    return NameToLayer(ManagedStringToString(layerName));
}
