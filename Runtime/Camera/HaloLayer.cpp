// The halo layer's stored fields (only those of the behaviour).
#include "Runtime/Camera/HaloLayer.h"

#include "Runtime/BaseClasses/GameObject.h"

VORIX_IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)
