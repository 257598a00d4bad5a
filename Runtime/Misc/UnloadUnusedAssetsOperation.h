// The queued form of the unused-asset unload: nothing on the loading thread, the unload
// itself on the main thread.
#pragma once

#include "Runtime/Misc/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return true; }
};
