// The script manager: loading the listed assemblies, the messages of a failed load,
// script classes by assembly, finding script assets, and a script asset's end.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Serialize/FileUtilities.h"

namespace
{
// Drives a script manager through assembly loads on the shared managed runtime and checks what its
// lookups, script assets and the components naming them hold afterwards. The fixture makes a fresh
// manager for each test, puts it in the manager context and gives it four assembly names, whose
// positions are the bits of the load mask. Tests then load, read the log through a recorder and
// compare bindings. The engine assembly's binding is shared by the whole process, so the fixture
// puts it back at the end. The constant is a variable because managed calls take a value argument
// by address.
MonoBoolean kTrue = 1;

struct ManagerFixture : ::testing::Test
{
    void SetUp() override
    {
        SetDataFolderPath(VORIX_TEST_DATA_DIR);
        manager = static_cast<MonoManager*>(Object::Produce(ClassID::MonoManager, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(manager, nullptr);
        GetManagerContext().m_Managers[ManagerContext::kMonoManager] = manager;
        // A name's position is its mask bit: VorixEngine.dll is bit 0, NeverLoaded.dll bit 1,
        // VorixBridgeProbes.dll bit 2 and Missing.dll bit 3. So 0b0101 selects the engine and the
        // probes.
        manager->SetAssemblyNames({"VorixEngine.dll", "NeverLoaded.dll", "VorixBridgeProbes.dll", "Missing.dll"});
    }
    void TearDown() override
    {
        DestroyObjectNow(manager);
        // The environment's binding of the engine assembly for the other tests.
        GetEngineAssembly().Bind(GetMonoTestRuntime().engineImage);
        // Bind and then BuildClassTable is the order the environment uses at start, so the next
        // test finds the shared engine image whatever the last load left bound.
        GetEngineAssembly().BuildClassTable(GetMonoTestRuntime().engineImage);
    }

    MonoManager* manager = nullptr;
};

TEST_F(ManagerFixture, LoadsListedAssembliesAndReportsMissingOnes)
{
    // Only files that exist are asked for; the never-loaded index is not, though it exists.
    EXPECT_EQ(manager->GetAvailableAssemblyMask(), 0b0101u);

    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // With all four bits set, index 1 is passed over without a log line and index 3 fails, hence
    // 1. The mask 0b0101, which leaves both out, gives 0.
    EXPECT_EQ(manager->LoadAssemblies(0b1111u), 1);
    EXPECT_TRUE(log.HasMessage("Loading script assembly \"Managed/Missing.dll\" failed!"));
    for (const std::string& message : log.GetMessages())
        EXPECT_EQ(message.find("NeverLoaded"), std::string::npos) << message;

    EXPECT_EQ(manager->GetEngineImage(), GetMonoTestRuntime().engineImage);
    EXPECT_EQ(manager->GetAssemblyIndex(GetMonoTestRuntime().probeImage), 2);
    // Indexes 1 and 3 both have no image at this point, and a null image matches the first of
    // them.
    EXPECT_EQ(manager->GetAssemblyIndex(nullptr), 1);
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.monoBehaviour, mono_class_from_name(manager->GetEngineImage(), "VorixEngine", "MonoBehaviour"));
    EXPECT_NE(common.scriptableObject, nullptr);
    EXPECT_NE(common.iEnumerator, nullptr);
    // The engine assembly has its Camera class.
    EXPECT_FALSE(log.HasMessage("Mono Class Camera couldn't be found! This might lead to random crashes later on!"));
    // The engine assembly has the keyboard-control methods of its GUI.
    EXPECT_FALSE(log.HasMessage("Mono Class GUIUtility and method Internal_GetKeyboardControl couldn't be found! "
                                "This might lead to random crashes later on!"));
    // Optional classes and hooks are missing silently.
    EXPECT_FALSE(log.HasMessage("Mono Class WWW couldn't be found! This might lead to random crashes later on!"));
    EXPECT_FALSE(log.HasMessage("Mono Class GUIUtility and method BeginGUI couldn't be found! This might lead to "
                                "random crashes later on!"));

    EXPECT_NE(manager->GetScriptClass("ProbeBehaviour", "VorixTests", "VorixBridgeProbes.dll"), nullptr);
    EXPECT_EQ(manager->GetScriptClass("ProbeBehaviour", "VorixTests", "Missing.dll"), nullptr);
    // The count is taken before the lookup so that the comparison shows an unlisted assembly name
    // adds no message at all, not merely no expected one.
    const size_t before = log.GetMessages().size();
    EXPECT_EQ(manager->GetScriptClass("ProbeBehaviour", "VorixTests", "Unlisted.dll"), nullptr);
    EXPECT_EQ(log.GetMessages().size(), before);

    // A refused second load also returns 0, as a load without failures does, so only the log line
    // tells the two apart.
    EXPECT_EQ(manager->LoadAssemblies(0b0101u), 0);
    EXPECT_TRUE(log.HasMessage("Reload Assembly may not be called multiple times in the player"));
}

TEST_F(ManagerFixture, StaticMethodsAreCalledByNameWithTheirErrorsLogged)
{
    // Loading happens before the recorder exists, so the log below holds only what the calls
    // themselves write.
    ASSERT_EQ(manager->LoadAssemblies(0b0101u), 0);
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // Each array element is one argument: a reference is passed as the object pointer itself, here
    // a null string, and a value as a pointer to it, here kTrue. The temporary array lives until
    // the end of the full expression, so its data stays valid during the call.
    MonoString* text = reinterpret_cast<MonoString*>(manager->CallStaticMethodByName(
        "StackTraceUtility", "PostprocessStacktrace", std::array<void*, 2>{nullptr, &kTrue}.data()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(mono_string_length(text), 0);
    // An unknown class and a throwing method both give null, so each case is told from the other
    // by its message.
    EXPECT_EQ(manager->CallStaticMethodByName("NoSuchClass", "Run", nullptr), nullptr);
    EXPECT_TRUE(log.HasMessage("Couldn't call method Run because the class NoSuchClass couldn't be found."));
    // A method that throws gives null and its exception in the log.
    EXPECT_EQ(manager->CallStaticMethodByName("StackTraceUtility", "ExtractStringFromException",
                                              std::array<void*, 1>{nullptr}.data()),
              nullptr);
    EXPECT_TRUE(log.HasMessage("ArgumentException: ExtractStringFromExceptionInternal called with null exception"));
}

TEST_F(ManagerFixture, LoadingBindsEveryScriptAsset)
{
    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
    script->Init("ProbeBehaviour", "VorixTests", "VorixBridgeProbes.dll", false);
    // Both scripts are added before the load, because it is the load that binds them; neither is
    // rebuilt by hand here.
    manager->AddScript(script);
    MonoScript* lost = static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
    lost->Init("NoSuchClass", "VorixTests", "VorixBridgeProbes.dll", false);
    manager->AddScript(lost);

    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    manager->LoadAssemblies(manager->GetAvailableAssemblyMask());
    EXPECT_EQ(script->GetScriptKind(), kScriptKindMonoBehaviour);
    EXPECT_EQ(lost->GetScriptKind(), kScriptKindClassNotFound);
    EXPECT_EQ(manager->FindScriptForClass(script->GetClass()), script);
    // A script whose class was not found is still found by the name given to Init, so this lookup
    // does not depend on a bound class.
    EXPECT_EQ(manager->FindScriptByClassName("NoSuchClass"), lost);

    // Dead entries are pruned on lookup.
    DestroyObjectNow(lost);
    // Clearing the flag here means that the dirty state checked below can only come from the
    // pruning.
    manager->ClearDirty();
    // The order of these checks matters: the destroyed script still counts until a lookup meets
    // it, so the count is 2 before the lookup and 1 after.
    EXPECT_EQ(manager->GetScriptCount(), 2u);
    EXPECT_EQ(manager->FindScriptByClassName("NoSuchClass"), nullptr);
    EXPECT_EQ(manager->GetScriptCount(), 1u);
    EXPECT_TRUE(manager->IsDirty());
    DestroyObjectNow(script);
}

TEST_F(ManagerFixture, LoadingBindsScriptComponentsMadeBefore)
{
    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
    script->Init("ProbeBehaviour", "VorixTests", "VorixBridgeProbes.dll", false);
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault));
    // No assembly is loaded through the manager yet, so naming the script gives the component
    // neither an instance nor a kind. The load below must reach it through the script.
    behaviour->SetScript(script);
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetScriptKind(), kScriptKindNotInitialized);

    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    manager->LoadAssemblies(manager->GetAvailableAssemblyMask());
    EXPECT_EQ(behaviour->GetScriptKind(), kScriptKindMonoBehaviour);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(mono_object_get_class(behaviour->GetInstance()), script->GetClass());
    DestroyObjectNow(behaviour);
    DestroyObjectNow(script);
}

// A script's end reaches every component that names it, bound or not: none keeps its class or
// its instance, and the managed object reads as destroyed.
TEST_F(ManagerFixture, AScriptsEndReleasesTheComponentsThatNameIt)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    manager->LoadAssemblies(manager->GetAvailableAssemblyMask());
    MonoScript* scripts[2];
    MonoBehaviour* behaviours[2];
    // The two classes cover both states: ProbeBehaviour gives its component a managed instance,
    // while PlainClass is no behaviour and gives a class without an instance.
    const char* classNames[2] = {"ProbeBehaviour", "PlainClass"};
    for (int i = 0; i < 2; ++i)
    {
        scripts[i] = static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
        scripts[i]->Init(classNames[i], "VorixTests", "VorixBridgeProbes.dll", false);
        // These scripts are made after the load and never added to the manager, so they must be
        // bound by an explicit rebuild.
        scripts[i]->Rebuild();
        behaviours[i] =
            static_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault));
        behaviours[i]->SetScript(scripts[i]);
        ASSERT_NE(behaviours[i]->GetScriptClass(), nullptr) << classNames[i];
    }
    // The managed object is kept in a local because the component gives up its reference when the
    // script ends, and the last check still needs the object.
    MonoObject* managed = behaviours[0]->GetInstance();
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(behaviours[1]->GetInstance(), nullptr);

    // Scripts go first, while their components are alive; the reverse order would leave nothing to
    // release.
    for (MonoScript* script : scripts)
        DestroyObjectNow(script);
    for (MonoBehaviour* behaviour : behaviours)
    {
        EXPECT_EQ(behaviour->GetInstance(), nullptr);
        EXPECT_EQ(behaviour->GetScriptClass(), nullptr);
        EXPECT_EQ(behaviour->GetScriptKind(), kScriptKindNotInitialized);
        DestroyObjectNow(behaviour);
    }
    EXPECT_EQ(GetManagedCachedPtrOrNull(managed), nullptr);
}

// Components read on the loading thread join and leave the list of a script that the main
// thread rebuilds and whose other components come and go at the same time.
TEST_F(ManagerFixture, AScriptsListStaysWholeWhileAnotherThreadsComponentsJoinAndLeave)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    manager->LoadAssemblies(manager->GetAvailableAssemblyMask());
    auto* script = static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
    // A PlainClass component has a class but no managed instance, so the second thread exercises
    // the list without creating script objects.
    script->Init("PlainClass", "VorixTests", "VorixBridgeProbes.dll", false);
    script->Rebuild();
    constexpr int kPerThread = 8;
    constexpr int kRounds = 4000;
    std::vector<MonoBehaviour*> behaviours;
    for (int i = 0; i < 2 * kPerThread; ++i)
        behaviours.push_back(
            static_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault)));

    // Each side toggles its own components between naming the script and naming none.
    auto toggle = [&](int first, int round) {
        // The main thread passes 0 and uses components 0 to 7, the loading thread passes 8 and
        // uses 8 to 15. No component is touched by both, so the script's list is what they share.
        // The vector must not grow while they run.
        MonoBehaviour& behaviour = *behaviours[static_cast<size_t>(first + round % kPerThread)];
        // Rounds 0 to 7 name the script, 8 to 15 clear it, and so on. Round 3999 is in block 499,
        // which is odd, so both loops end with their components naming none.
        behaviour.SetScript(round / kPerThread % 2 == 0 ? PPtr<MonoScript>(script) : PPtr<MonoScript>());
    };
    std::thread loading([&] {
        for (int round = 0; round < kRounds; ++round)
            toggle(kPerThread, round);
    });
    for (int round = 0; round < kRounds; ++round)
    {
        toggle(0, round);
        // This gives 250 rebuilds, at rounds 0, 16 and so on up to 3984. Each falls just after
        // component 0 has joined again, while the other thread may be changing the list.
        if (round % 16 == 0)
            script->Rebuild();
    }
    // The join must come before the loop below, which touches the components of both threads.
    loading.join();

    // Every component names the script at the end; the script's end must reach each of them
    // through its list, so a lost link leaves one bound and a broken one breaks the walk.
    for (MonoBehaviour* behaviour : behaviours)
    {
        behaviour->SetScript(script);
        ASSERT_NE(behaviour->GetScriptClass(), nullptr);
    }
    DestroyObjectNow(script);
    for (MonoBehaviour* behaviour : behaviours)
    {
        EXPECT_EQ(behaviour->GetScriptClass(), nullptr);
        DestroyObjectNow(behaviour);
    }
}

TEST_F(ManagerFixture, MissingEngineAssemblyLeavesNoClasses)
{
    manager->SetAssemblyNames({"NoEngine.dll"});
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // With a single name, bit 0 is the engine's own position, and its failure gives a named result
    // in place of a count of failures.
    EXPECT_EQ(manager->LoadAssemblies(1u), MonoManager::kEngineAssemblyMissing);
    EXPECT_TRUE(log.HasMessage("Loading script assembly \"Managed/NoEngine.dll\" failed!"));
    // The environment has already bound a real engine assembly, so null here shows that a failed
    // load does not fall back on those earlier classes.
    EXPECT_EQ(manager->GetClassForClassID(ClassID::Object), nullptr);
    EXPECT_EQ(manager->GetCommonClasses().monoBehaviour, nullptr);
    EXPECT_EQ(manager->FindEngineClass("Object", true), nullptr);
}
} // namespace
