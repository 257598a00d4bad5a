// The temporary render texture pool: exact-description reuse over a free list, a set of the
// textures handed out, and per-frame collection of what nobody asked for.
#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureHooks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <climits>
#include <cstdio>
#include <memory>

namespace
{
// A free texture is destroyed once it has been unused for more frames than this.
constexpr int64_t kMaxUnusedFrames = 15;
// Hide flags of a temporary texture: never saved.
constexpr int kTempBufferHideFlags = kDontSave;

// Holds the single pool. The pointer is null before Create and after Destroy, and
// GetRenderBufferManager then returns null.
struct RenderBufferGlobals
{
    std::unique_ptr<RenderBufferManager> manager;
};

// The local static is built on first use, so callers do not depend on the initialization order of
// other globals.
RenderBufferGlobals& Globals()
{
    static RenderBufferGlobals globals;
    return globals;
}

bool IsPowerOfTwoSize(int value)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
    // Zero would pass the bit test, hence the first condition.
    return value > 0 && (value & (value - 1)) == 0;
}

// All six properties must be equal; a larger free texture is not handed out for a smaller request.
bool Matches(const RenderTexture& texture, int width, int height, int depthFormat, int colorFormat, bool cubeMap,
             bool powerOfTwo)
{
    return texture.GetDepthFormat() == depthFormat && texture.GetColorFormat() == colorFormat &&
           texture.IsCubemap() == cubeMap && texture.IsPowerOfTwo() == powerOfTwo && texture.GetWidth() == width &&
           texture.GetHeight() == height;
}
} // namespace

RenderBufferManager* GetRenderBufferManager()
{
    return Globals().manager.get();
}

void RenderBufferManager::Create()
{
    // A repeated call keeps the existing pool and its lists.
    if (Globals().manager == nullptr)
        Globals().manager = std::make_unique<RenderBufferManager>();
}

void RenderBufferManager::Destroy()
{
    Globals().manager.reset();
}

// Settles the size first, then tries the free list and creates a texture only when nothing there
// matches. Callers must handle null.
RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat, bool cubeMap,
                                                  bool powerOfTwo)
{
    if (width < 1 || height < 1)
    {
        float cameraWidth = 0.0f;
        float cameraHeight = 0.0f;
        const RenderTextureHooks& hooks = GetRenderTextureHooks();
        if (cubeMap || hooks.cameraPixelSize == nullptr || !hooks.cameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        // -1 asks for the camera's pixel size, rounded to the nearest integer: 1279.6 becomes
        // 1280.
        if (width == -1)
            width = static_cast<int>(cameraWidth + 0.5f);
        if (height == -1)
            height = static_cast<int>(cameraHeight + 0.5f);
    }
    if (cubeMap)
    {
        // Cube faces must be square with a power-of-two side: 128 x 128 passes, 128 x 64 gives
        // null.
        if (!IsPowerOfTwoSize(width) || width != height)
            return nullptr;
        height = width;
    }

    if (RenderTexture* texture = TakeFree(width, height, depthFormat, colorFormat, cubeMap, powerOfTwo))
        return texture;
    return MakeNew(width, height, depthFormat, colorFormat, cubeMap, powerOfTwo);
}

RenderTexture* RenderBufferManager::TakeFree(int width, int height, int depthFormat, int colorFormat, bool cubeMap,
                                             bool powerOfTwo)
{
    // Releases append at the back, so the scan finds the longest-unused match first.
    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        // A texture destroyed by other code keeps its entry until garbage collection.
        auto* texture = dynamic_pptr_cast<RenderTexture*>(InstanceIDToObject(entry->instanceID));
        if (texture == nullptr || !Matches(*texture, width, height, depthFormat, colorFormat, cubeMap, powerOfTwo))
            continue;
        // The ID is read before the erase, which invalidates the entry; the loop is left right
        // after.
        m_Taken.insert(entry->instanceID);
        m_Free.erase(entry);
        return texture;
    }
    return nullptr;
}

RenderTexture* RenderBufferManager::MakeNew(int width, int height, int depthFormat, int colorFormat, bool cubeMap,
                                            bool powerOfTwo)
{
    // Counts up even if creation fails, so the numbers in names can have gaps.
    ++m_NameCounter;
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture, 0, nullptr, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetPowerOfTwo(powerOfTwo);
    texture->SetHideFlags(kTempBufferHideFlags);
    // Enough for the 11-character prefix, any 32-bit number and the terminator.
    char name[32];
    std::snprintf(name, sizeof(name), "TempBuffer %d", m_NameCounter);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetCubemap(cubeMap);
    texture->PostLoadAwake(kAwakeCreatedFromCode);
    // The pool stores instance IDs rather than pointers, so a texture destroyed elsewhere is
    // noticed at lookup.
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

// Moves the texture from the taken set to the free list without destroying it, so a later request
// can reuse it.
void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    auto taken = m_Taken.find(texture->GetInstanceID());
    // A second release of the same texture also ends here, because the first removed its ID. That
    // keeps a texture from entering the free list twice.
    if (taken == m_Taken.end())
    {
        ErrorString("Attempting to release RenderTexture that were not gotten as a temp buffer",
                    texture->GetInstanceID());
        return;
    }
    m_Taken.erase(taken);
    // The stamp is the frame from which its unused time counts.
    m_Free.push_back(FreeEntry{m_FrameCounter, texture->GetInstanceID()});
}

void RenderBufferManager::GarbageCollect()
{
    // The counter wraps instead of overflowing; entries stamped above it are then collected.
    m_FrameCounter = m_FrameCounter == INT_MAX ? 0 : m_FrameCounter + 1;
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        // Released at frame 100, a texture is kept at 115 (15 unused) and destroyed at 116. After
        // a wrap to 0, a stamp of INT_MAX gives a negative age; the 64-bit subtraction keeps that
        // from overflowing.
        const int64_t unused = int64_t(m_FrameCounter) - int64_t(entry->releaseFrame);
        if (unused <= kMaxUnusedFrames && unused >= 0)
        {
            ++entry;
            continue;
        }
        DestroyObjectNow(InstanceIDToObject(entry->instanceID));
        // Erasing returns the next entry, which is why the loop header does not advance.
        entry = m_Free.erase(entry);
    }
}

// Textures still handed out are destroyed as well, so callers must not use theirs afterwards.
void RenderBufferManager::DestroyAll()
{
    for (int32_t instanceID : m_Taken)
        DestroyObjectNow(InstanceIDToObject(instanceID));
    m_Taken.clear();
    for (const FreeEntry& entry : m_Free)
        DestroyObjectNow(InstanceIDToObject(entry.instanceID));
    m_Free.clear();
}
