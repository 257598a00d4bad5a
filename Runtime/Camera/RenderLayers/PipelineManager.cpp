// The pipeline manager's transfer: the manager fields only.
#include "Runtime/Camera/RenderLayers/PipelineManager.h"

VORIX_IMPLEMENT_OBJECT_SERIALIZE(PipelineManager)
