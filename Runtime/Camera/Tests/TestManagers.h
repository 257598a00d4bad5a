// Managers of the camera tests' scenes: made, reset and awake in their context slot, and
// destroyed out of it again.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"

template <class T> T* ProduceManager(int32_t classID, int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    manager->Reset();
    GetManagerContext().m_Managers[slot] = manager;
    manager->PostLoadAwake(kAwakeDefault);
    return manager;
}

inline void DestroyManager(int slot)
{
    GameManager*& manager = GetManagerContext().m_Managers[slot];
    GameManager* object = manager;
    manager = nullptr;
    DestroyObjectNow(object);
}
