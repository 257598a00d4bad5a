// Destroys what a test loaded, game objects first: a game object takes its components with it,
// so components are destroyed on their own only when no game object held them.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"

inline void DestroyLoadedObjects(const std::vector<int32_t>& instanceIDs)
{
    for (int32_t instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object != nullptr && object->GetClassID() == ClassID::GameObject)
            DestroyObjectNow(object);
    }
    for (int32_t instanceID : instanceIDs)
        DestroyObjectNow(InstanceIDToObject(instanceID));
}
