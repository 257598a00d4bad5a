// The pipeline component's transfer: the component fields only.
#include "Runtime/Camera/RenderLayers/Pipeline.h"

#include "Runtime/BaseClasses/GameObject.h"

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Pipeline)
