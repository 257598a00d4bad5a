// The camera scene of the game script tests with a headless graphics device, for scripts that
// make materials, shaders and textures; what the scripts made goes with the device.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "Platform/Host/HostSurface.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "game/Tests/CameraSceneFixture.h"

class DeviceSceneFixture : public CameraSceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    static std::vector<Object*> DeviceAssets();

    std::unique_ptr<HostSurface> m_Surface;
    GraphicsCaps m_SavedCaps;
    std::set<Object*> m_Existing;
};
