// Starts the managed runtime once for the bridge tests, as the player does: the module
// registration first of all, the engine initialisation with the bridge's classes, then the
// runtime on the built assemblies; and helpers to call the probe assembly and to collect
// log lines.
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/FlareClassRegistration.h"
#include "Runtime/Camera/LightClassRegistration.h"
#include "Runtime/Camera/ProjectorClassRegistration.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Export/ScriptBindingRegistration.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Filters/Deformation/SkinnedRendererClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/Filters/Misc/LineRendererClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleRendererClassRegistration.h"
#include "Runtime/GUI/GUIElementClassRegistration.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/ProbeBindings.h"
#include "Runtime/Mono/Tests/ProbeObject.h"
#include "Runtime/Mono/Tests/ScriptTestRenderer.h"
#include "Runtime/Mono/Tests/TestInternalCalls.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

namespace
{
// Holds the one runtime record of the test executable and the global gtest environment that fills
// it before the first test and shuts the runtime down after the last. SetUp stores the search
// paths, the captured start output and the two opened images; tests read them through a const
// reference. The probe helpers look up a static method in the probe image, invoke it and turn a
// managed exception into a test failure, so they work only between SetUp and TearDown. The record
// is a function-local static, built on first use and so independent of the order of static
// initialisation.
MonoTestRuntime& MutableRuntime()
{
    static MonoTestRuntime runtime;
    return runtime;
}

// Needs a running runtime, since it opens the file in the current domain. Gives null when the
// assembly cannot be opened; the image belongs to its assembly, so callers do not free it.
MonoImage* OpenImage(const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
    return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
}

// Pairs the name that managed code imports with the address of the native function; the name must
// match the managed declaration exactly.
const std::array<PInvokeSymbol, 1> kProbeSymbols = {{
    {"VorixProbeAddThousand", reinterpret_cast<const void*>(&VorixProbeAddThousand)},
}};

void RegisterBridgeTestClasses()
{
    RunClassRegistration();
    RegisterInputClasses();
    RegisterMeshClasses();
    RegisterParticleClasses();
    RegisterDynamicsClasses();
    RegisterAudioClasses();
    RegisterNetworkClasses();
    RegisterGraphicsClasses();
    RegisterRenderTextureClasses();
    RegisterAnimationClasses();
    RegisterShaderClasses();
    RegisterRenderClasses();
    RegisterLightClasses();
    RegisterCameraClasses();
    RegisterProjectorClasses();
    RegisterMeshRendererClasses();
    RegisterSkinnedRendererClasses();
    RegisterParticleRendererClasses();
    RegisterLineRendererClasses();
    RegisterGUIElementClasses();
    RegisterFlareClasses();
    RegisterClassCallbacksOf<ProbeObject>();
    RegisterClassCallbacksOf<ScriptTestRenderer>();
}

// The probes' native symbols are registered before the engine starts, the managed runtime after.
class MonoTestEnvironment : public EngineTestEnvironment
{
public:
    MonoTestEnvironment() : EngineTestEnvironment(&RegisterBridgeTestClasses) {}

    void SetUp() override
    {
        // A fatal check in this method returns at once, so each step can count on the ones before
        // it: symbols, engine, runtime, internal calls, images, class table.
        RegisterManagedModules(kProbeSymbols);
        EngineTestEnvironment::SetUp();

        MonoTestRuntime& runtime = MutableRuntime();
        runtime.searchPaths = {VORIX_TEST_MANAGED_DIR, VORIX_TEST_PROBE_DIR};
        ::testing::internal::CaptureStdout();
        InstallScriptBindingHooks();
        const int started = StartManagedRuntime(runtime.searchPaths);
        // The captured output is taken before the start result is checked. A failed check leaves
        // SetUp, and standard output would otherwise stay captured.
        runtime.startOutput = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(started, 1);
        RegisterTestInternalCalls();

        // The images are opened by full path and only after the start, because opening them needs
        // the runtime's domain.
        runtime.engineImage = OpenImage(std::string(VORIX_TEST_MANAGED_DIR) + "/VorixEngine.dll");
        runtime.probeImage = OpenImage(std::string(VORIX_TEST_PROBE_DIR) + "/VorixBridgeProbes.dll");
        ASSERT_NE(runtime.engineImage, nullptr);
        ASSERT_NE(runtime.probeImage, nullptr);
        // The engine assembly is bound before its class table is built from the same image;
        // fixtures that load other assemblies repeat this pair to restore it.
        ASSERT_TRUE(GetEngineAssembly().Bind(runtime.engineImage));
        GetEngineAssembly().BuildClassTable(runtime.engineImage);
    }

    // As at the player's quit: the objects and their scripts go before the runtime does.
    void TearDown() override
    {
        EngineTestEnvironment::TearDown();
        CleanupScriptingRuntime();
        EXPECT_FALSE(IsManagedRuntimeRunning());
        // What scripts held and no finalizer gave back went with the runtime.
        EXPECT_EQ(WWW::GetScriptReferenceCount(), 0);
        EXPECT_EQ(AsyncOperation::GetScriptReferenceCount(), 0);
    }
};

::testing::Environment* const kMonoTestEnvironment = ::testing::AddGlobalTestEnvironment(new MonoTestEnvironment);

// Returns null in three cases: no such method, an exception, or a method that itself returns null.
// The first two also record a test failure, which is how a caller's test tells them from the
// third.
MonoObject* CallProbe(const char* className, const char* method, void** arguments, int argumentCount)
{
    MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", className);
    // Name and parameter count must both match, so a wrong argumentCount ends in the failure below
    // even if a method of that name exists.
    MonoMethod* found = mono_class_get_method_from_name(probes, method, argumentCount);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no probe method " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // The null target is right for static methods only. Passing the exception slot makes the
    // runtime hand a managed exception back here instead of treating it as unhandled.
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        MonoClass* klass = mono_object_get_class(exception);
        // Message is looked up on the base exception class, so it is available whatever type was
        // thrown. If the getter itself throws, the nested slot receives that exception.
        MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
        MonoObject* nested = nullptr;
        MonoObject* text = mono_property_get_value(property, exception, nullptr, &nested);
        char* utf8 = text != nullptr ? mono_string_to_utf8(reinterpret_cast<MonoString*>(text)) : nullptr;
        ADD_FAILURE() << "probe method " << method << " threw " << mono_class_get_namespace(klass) << "."
                      << mono_class_get_name(klass) << ": " << (utf8 != nullptr ? utf8 : "");
        // The text is a separate buffer allocated by the runtime and has to be released with
        // mono_free. It may be null here, which mono_free accepts.
        mono_free(utf8);
        return nullptr;
    }
    return result;
}
} // namespace

const MonoTestRuntime& GetMonoTestRuntime()
{
    return MutableRuntime();
}

std::string CallProbeString(const char* method, void** arguments, int argumentCount)
{
    return CallProbeClassString("Probes", method, arguments, argumentCount);
}

std::string CallProbeClassString(const char* className, const char* method, void** arguments, int argumentCount)
{
    MonoObject* result = CallProbe(className, method, arguments, argumentCount);
    // A failed call also ends here, so "<null>" stands for a null result only when the test has
    // recorded no failure.
    if (result == nullptr)
        return "<null>";
    char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    // The characters are copied into the string before the runtime's buffer is released on the
    // next line.
    std::string text = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return text;
}

int CallProbeInt(const char* method, void** arguments, int argumentCount)
{
    MonoObject* result = CallProbe("Probes", method, arguments, argumentCount);
    // A returned int arrives boxed, and unboxing gives a pointer to the value inside the object.
    // The fallback -1 is also a possible result, so a failed call is recognised by its recorded
    // failure and not by the number.
    return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
}
