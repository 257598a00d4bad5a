// The pool of temporary render textures: handed out by exact description, given back by the
// caller, reused by the next equal request and destroyed after 16 frames without use.
#pragma once

#include "Runtime/Utilities/PoolAllocator.h"

#include <cstdint>
#include <functional>
#include <list>
#include <set>

class RenderTexture;

class RenderBufferManager
{
public:
    // Engine start-up and shutdown. Destroy frees the bookkeeping, not the textures.
    static void Create();
    static void Destroy();

    // Width or height -1 stands for the current camera's pixel size. Null for a cube map that
    // is not a square power of two, or for a -1 size without a current camera.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cubeMap,
                                 bool powerOfTwo);
    // Null is ignored; a texture that was not handed out is refused with an error.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Once per frame: destroys free textures released more than 15 frames ago.
    void GarbageCollect();
    // Destroys every temporary texture, handed out or free (level unload, quit).
    void DestroyAll();

    size_t GetTakenCount() const { return m_Taken.size(); }
    size_t GetFreeCount() const { return m_Free.size(); }

private:
    struct FreeEntry
    {
        int32_t releaseFrame;
        int32_t instanceID;
    };

    RenderTexture* TakeFree(int width, int height, int depthFormat, int colorFormat, bool cubeMap, bool powerOfTwo);
    RenderTexture* MakeNew(int width, int height, int depthFormat, int colorFormat, bool cubeMap, bool powerOfTwo);

    // Oldest release first.
    std::list<FreeEntry, PoolAllocator<FreeEntry>> m_Free;
    std::set<int32_t, std::less<int32_t>, PoolAllocator<int32_t>> m_Taken;
    int m_NameCounter = 0;
    int m_FrameCounter = 0;
};

// Null before start-up creates the manager.
RenderBufferManager* GetRenderBufferManager();
