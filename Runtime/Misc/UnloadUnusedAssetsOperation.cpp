// The main-thread half of the queued unused-asset unload.
#include "Runtime/Misc/UnloadUnusedAssetsOperation.h"

#include "Runtime/Misc/SaveAndLoadHelper.h"

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssetsNow();
    SetProgress(1.0F);
    SetDone(true);
}
