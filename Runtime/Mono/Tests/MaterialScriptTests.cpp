// The material API from scripts: materials from shader text, properties by name, queues,
// passes and tags, global properties and keywords, and the size limit of property blocks.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// Shaders build their state objects on the device, so each test has one; the shared error
// shader goes with the device.
class MaterialScriptTests : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        surface = HeadlessSurface::Create(16, 16, LogHostMessage);
        ASSERT_NE(surface, nullptr);
        // InitGLESCaps writes over the global caps, so they are copied first and put back in
        // TearDown; otherwise later tests would see the caps of this device.
        savedCaps = GetGraphicsCaps();
        InitGLESCaps(GetGraphicsCaps());
        SetGfxDevice(std::make_unique<GfxDevice>(*surface));
        // Taken after the device exists, so materials and shaders that were there before the test
        // body are known and survive TearDown.
        for (Object* object : MaterialsAndShaders())
            existing.insert(object);
    }

    void TearDown() override
    {
        // The list is a copy of the pointers, so destroying objects does not disturb the loop.
        // What the test made must go while the device still exists, because shaders hold state
        // objects built on it.
        for (Object* object : MaterialsAndShaders())
        {
            if (existing.count(object) == 0)
                DestroyObjectNow(object);
        }
        DestroyErrorShader();
        // The device was built on a reference to the surface, so it is released before the
        // surface.
        SetGfxDevice(nullptr);
        surface.reset();
        GetGraphicsCaps() = savedCaps;
        ScriptSceneFixture::TearDown();
    }

    static std::vector<Object*> MaterialsAndShaders()
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfClassID(ClassID::Material, &objects);
        Object::FindObjectsOfClassID(ClassID::Shader, &objects);
        return objects;
    }

    // The bytes that the probe's block holds after the adds.
    int FilledBytes(int floats, int matrices)
    {
        void* arguments[] = {&floats, &matrices};
        CallProbeClassString("MaterialProbes", "FillBlock", arguments, 2);
        MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "MaterialProbes");
        MonoObject* block = nullptr;
        // Static fields belong to a class within a domain, hence the vtable lookup. The field is
        // read after FillBlock has run, which leaves its block there.
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), probes),
                                    mono_class_get_field_from_name(probes, "block"), &block);
        // The managed block is only a wrapper; its record field holds the pointer to the native
        // block whose size is wanted.
        return static_cast<MaterialPropertyBlock*>(GetManagedRecordField(block))->GetUsedBytes();
    }

    std::unique_ptr<HostSurface> surface;
    GraphicsCaps savedCaps;
    std::set<Object*> existing;
};
} // namespace

TEST_F(MaterialScriptTests, PropertiesQueuesPassesAndGlobals)
{
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallProbeClassString("MaterialProbes", "Properties", nullptr, 0), "");
    // Passes count from 0, so with one valid pass, pass 1 is already out of range.
    EXPECT_TRUE(
        capture.HasMessage("Trying to access pass 1, but material 'Tinted' subshader (0) has only 1 valid passes."));
    EXPECT_TRUE(capture.HasMessage("Trying to copy properties from null material."));
    // Read from the native sheet, which shows that the value set by the script left the managed
    // side.
    EXPECT_EQ(GetGlobalPropertySheet().GetFloatValue(FastPropertyName("_GlobalGloss").index), 2.0f);
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(ShaderKeywordFromName("PROBE_KEYWORD")));
}

TEST_F(MaterialScriptTests, PropertyBlocksHoldAtMost144Bytes)
{
    // A float takes 12 bytes, so twelve fill the block: 12 × 12 = 144. The thirteenth is not added
    // and the size stays at 144.
    EXPECT_EQ(FilledBytes(12, 0), 144);
    EXPECT_EQ(FilledBytes(13, 0), 144);
    // Two matrices of 72 bytes fill the block, so the float beside them adds nothing; all three
    // would need 156 bytes.
    EXPECT_EQ(FilledBytes(1, 2), 144);
    EXPECT_EQ(FilledBytes(0, 1), 72);
}
