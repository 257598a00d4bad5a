// The camera scene with a headless graphics device.
#include "game/Tests/DeviceSceneFixture.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Shaders/Shader.h"

void DeviceSceneFixture::SetUp()
{
    CameraSceneFixture::SetUp();
    m_Surface = HeadlessSurface::Create(16, 16, LogHostMessage);
    ASSERT_NE(m_Surface, nullptr);
    // Kept before InitGLESCaps rewrites the shared caps, so that TearDown can put them back.
    m_SavedCaps = GetGraphicsCaps();
    InitGLESCaps(GetGraphicsCaps());
    SetGfxDevice(std::make_unique<GfxDevice>(*m_Surface));
    // Assets alive before the test body runs are noted here; TearDown spares these and destroys
    // the rest.
    for (Object* object : DeviceAssets())
        m_Existing.insert(object);
}

void DeviceSceneFixture::TearDown()
{
    CameraSceneFixture::TearDown();
    for (Object* object : DeviceAssets())
    {
        // Only what appeared since SetUp goes, and it goes while the device is still set.
        if (m_Existing.count(object) == 0)
            DestroyObjectNow(object);
    }
    m_Existing.clear();
    DestroyErrorShader();
    // The device was built on the surface, so it is dropped before the surface is freed.
    SetGfxDevice(nullptr);
    m_Surface.reset();
    GetGraphicsCaps() = m_SavedCaps;
}

std::vector<Object*> DeviceSceneFixture::DeviceAssets()
{
    std::vector<Object*> objects;
    for (int32_t classID :
         {ClassID::Material, ClassID::Shader, ClassID::Texture2D, ClassID::RenderTexture, ClassID::Mesh})
        Object::FindObjectsOfClassID(classID, &objects);
    return objects;
}
