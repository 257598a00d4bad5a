// The runtime start: printed search paths, the assembly path, the platform-assembly
// test, the ahead-of-time modules and a P/Invoke round trip to "__Internal".
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

namespace
{
// GetMonoTestRuntime keeps the paths and the output captured at the start, so this test compares
// records instead of starting the runtime again.
TEST(ManagedRuntime, StartPrintsEverySearchPathNumbered)
{
    const MonoTestRuntime& runtime = GetMonoTestRuntime();
    // Stops the test before the indexing below, which would read past the end of a shorter list.
    ASSERT_EQ(runtime.searchPaths.size(), 2u);
    const std::string expected =
        "Mono path[0] = '" + runtime.searchPaths[0] + "'\n" + "Mono path[1] = '" + runtime.searchPaths[1] + "'\n";
    // The whole output is compared, so a missing line, an extra one or a changed order fails.
    EXPECT_EQ(runtime.startOutput, expected);
    EXPECT_EQ(GetManagedSearchPaths(), runtime.searchPaths);
    EXPECT_TRUE(IsManagedRuntimeRunning());
}

TEST(ManagedRuntime, AssemblyPathJoinsSearchPathsWithOneColon)
{
    EXPECT_EQ(JoinAssemblySearchPaths({"/a/Data/Managed", "/b/Probes"}), "/a/Data/Managed:/b/Probes");
    EXPECT_EQ(JoinAssemblySearchPaths({"/only"}), "/only");
    // No paths give an empty string, not a lone colon.
    EXPECT_EQ(JoinAssemblySearchPaths({}), "");
}

TEST(ManagedRuntime, PlatformAssemblyIsOneDirectlyInASearchPath)
{
    const std::vector<std::string> paths = {"/app/Data/Managed", "/extra"};
    struct Case
    {
        const char* path;
        bool platform;
    };
    // The directory of the file must equal a search path, with backslashes counted as slashes.
    // "/app/Data/Managed/Sub" is one level too deep, and "/app/Data/ManagedX" shows that a shared
    // prefix is not enough. A path without a directory matches nothing.
    const Case cases[] = {
        {"/app/Data/Managed/VorixEngine.dll", true},
        {"/extra/Probes.dll", true},
        {"/app/Data/Managed/Sub/Script.dll", false},
        {"\\app\\Data\\Managed\\Assembly-CSharp.dll", true},
        {"/app/Data/Managed\\Assembly-CSharp.dll", true},
        {"/app/Data/ManagedX/Other.dll", false},
        {"NoDirectory.dll", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(IsPlatformAssemblyIn(c.path, paths), c.platform) << c.path;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        // The message repeats the path as it was passed, so the backslashes must come out
        // unchanged.
        const std::string expected = std::string(c.platform ? "Platform" : "Non platform") + " assembly: " + c.path +
                                     " (this message is harmless)\n";
        EXPECT_EQ(printed, expected);
    }
}

std::string ExecutablePath()
{
    char path[PATH_MAX] = {};
    // readlink writes no terminator, so the returned length sets the end of the string. A failure
    // returns -1 and becomes an empty string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Ahead-of-time code lies in the executable; code the JIT made lies in anonymous memory.
bool CodeLiesInExecutable(MonoMethod* method)
{
    Dl_info info = {};
    // Gives the address of the method's native code, compiling it first if there is none. dladdr
    // then returns 0 for an address outside every loaded object, as for JIT memory.
    void* code = mono_compile_method(method);
    if (code == nullptr || dladdr(code, &info) == 0 || info.dli_fname == nullptr)
        return false;
    char resolved[PATH_MAX] = {};
    // The loader may report the path as the program was started, for example a relative one, so it
    // is resolved before the comparison. If the executable's own path can't be read, it is empty
    // and never equals a resolved path.
    return realpath(info.dli_fname, resolved) != nullptr && ExecutablePath() == resolved;
}

TEST(ManagedRuntime, EngineAssemblyRunsFromItsRegisteredModule)
{
    const auto modules = GetRegisteredManagedModules();
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_STREQ(modules[0], "VorixEngine");
    EXPECT_TRUE(IsDirectCallEnabled());

    MonoClass* handle = mono_class_from_name(GetMonoTestRuntime().engineImage, "VorixEngine", "NativeRecordHandle");
    ASSERT_NE(handle, nullptr);
    MonoMethod* hash = mono_class_get_method_from_name(handle, "GetHashCode", 0);
    ASSERT_NE(hash, nullptr);
    EXPECT_TRUE(CodeLiesInExecutable(hash));

    // The probe assembly has no module: the JIT compiles it, which the check tells apart.
    MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "Probes");
    MonoMethod* probe = mono_class_get_method_from_name(probes, "NotACoroutine", 0);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(CodeLiesInExecutable(probe));

    // And the module's code runs.
    MonoObject* record = mono_object_new(mono_domain_get(), handle);
    // mono_object_new only allocates; this call runs the default constructor, which the record
    // needs before a method is invoked on it.
    mono_runtime_object_init(record);
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(hash, record, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 0);
}

TEST(ManagedRuntime, PInvokeToInternalReachesTheExecutable)
{
    // The result differs from the argument by 1000, so a call that merely handed 234 back would
    // not pass.
    int value = 234;
    void* arguments[] = {&value};
    EXPECT_EQ(CallProbeInt("PInvokeRoundTrip", arguments, 1), 1234);
}
} // namespace
