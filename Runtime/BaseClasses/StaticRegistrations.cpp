// The start-up registrations, in the engine's fixed order: each step names its owner.
// Messages and property names are registered as whole sets whose declaration order is
// the order the owners' steps would register them, so their IDs are the same.
#include "Runtime/BaseClasses/StaticRegistrations.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/XorshiftRandom.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/PoolAllocator.h"

namespace
{
// Node pools shared by every container that uses the pool allocator.
void CreateSharedNodePools()
{
    GetSharedNodePool(16);
    GetSharedNodePool(20);
}
} // namespace

MemoryPool& GetDelayedCallNodePool()
{
    static MemoryPool pool(false, "mempoolalloc", 56, 32768);
    return pool;
}

// The device's one-frame renderers take 364 bytes; with this host's pointers they take 432.
MemoryPool& GetIntermediateRendererPool()
{
    static MemoryPool pool(false, "IntermediateRenderer", 448, 65536);
    return pool;
}

MemoryPool& GetSceneSlotPool()
{
    static MemoryPool pool(false, "SceneSlot", 104, 65536);
    return pool;
}

void RunStaticRegistrations()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Script bindings: the script random generator, seeded from the calendar time.
    GetScriptingRandom();
    // Object registry: the instance-ID map, the class tables and the registry mutex.
    Object::CreateRegistryTables();
    // Delayed-call manager: its node pool.
    GetDelayedCallNodePool();
    // Camera, and after it every owner that declares messages, property names and keywords:
    // character controller, collider, culler, flares, game object, GUI, image filters, lights,
    // meshes, script behaviour, grab pass, physics manager, player, projectors, shader
    // properties, renderer and lightmaps, level loader, transform, world particle collider,
    // halos, trees and, last, networking.
    GetMessageHandler();
    GetEngineMessages();
    GetBuiltinShaderProperties();
    CreateSharedNodePools();
    // Graphics: the intermediate-renderer pool.
    GetIntermediateRendererPool();
    // Manager context: 26 empty slots.
    GetManagerContext();
    // Scene: the scene-slot pool.
    GetSceneSlotPool();
}
