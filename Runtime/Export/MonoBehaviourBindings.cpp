// Internal calls of VorixEngine.MonoBehaviour.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"

// A script component's managed object is made and bound by the engine, so a script's
// own construction binds nothing.
void MonoBehaviour_Constructor(MonoObject* /*self*/)
{
}
