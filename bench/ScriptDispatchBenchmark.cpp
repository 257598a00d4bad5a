// 1000 script components with an empty Update over 1000 frames through the behaviour
// manager's pass, against a plain loop calling the same unmanaged thunks on the same 1000
// instances (same runtime, same thread-suspend setting, exceptions checked); prints the
// median ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Export/ScriptBindingRegistration.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Threads/Thread.h"
#include "bench/BenchmarkRatio.h"

namespace
{
// Both timed sides and the item count use these two constants: 1000 x 1000 gives one million
// Update calls per side. The label passed to MeasureAgainstBaseline spells the numbers out as
// text, so it must be edited by hand along with them.
constexpr int kBehaviours = 1000;
constexpr int kFrames = 1000;

struct Scene
{
    std::vector<MonoBehaviour*> behaviours;
};

// Filled once by StartScripts and read by the benchmark. The pointers do not own the behaviours.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// Produces the manager and puts it into its slot of the context. The cast is unchecked, so classID
// must name a class derived from GameManager, and index must be the slot meant for that class.
GameManager* Install(int index, int32_t classID)
{
    GameManager* manager = static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[index] = manager;
    return manager;
}

// Runs the setup in dependency order: classes are registered and initialized before
// Object::Produce is asked for any by ID, and the managers are in place before the scripts are
// made. False stops the program before a benchmark runs.
bool StartScripts()
{
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RegisterManagedModules();
    RunStaticRegistrations();
    RunClassRegistration();
    InitializeAllClasses();
    GetMessageHandler().Initialize();
    GetManagerContext().InitializeClassIDs();
    RunClassInitCallbacks();
    GameObject::InitializeMessageHandlers();
    InstallScriptBindingHooks();
    if (StartManagedRuntime({VORIX_BENCH_MANAGED_DIR, VORIX_BENCH_PROBE_DIR}) != 1)
        return false;

    Install(ManagerContext::kTimeManager, ClassID::TimeManager);
    Install(ManagerContext::kDelayedCallManager, ClassID::DelayedCallManager);
    Install(ManagerContext::kBehaviourManager, ClassID::BehaviourManager);
    SetDataFolderPath(VORIX_BENCH_DATA_DIR);
    MonoManager* manager = static_cast<MonoManager*>(Install(ManagerContext::kMonoManager, ClassID::MonoManager));
    manager->SetAssemblyNames({"VorixEngine.dll", "NeverLoaded.dll", "VorixBridgeProbes.dll"});
    // The mask comes from the manager itself after the names are set, so the load asks for those
    // assemblies it reports as available. A result other than zero ends the setup.
    if (manager->LoadAssemblies(manager->GetAvailableAssemblyMask()) != 0)
        return false;

    MonoScript* script =
        static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
    // One script object serves all the behaviours, so each of them runs the same Update.
    script->Init("EmptyUpdateProbe", "VorixTests", "VorixBridgeProbes.dll", false);
    script->Rebuild();
    for (int i = 0; i < kBehaviours; ++i)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
        gameObject->Reset();
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault));
        behaviour->Reset();
        gameObject->AddComponentInternal(behaviour);
        // The behaviour is attached to its game object and given its script before activation and
        // awake, because nothing sets the script later.
        behaviour->SetScript(script);
        gameObject->Activate();
        behaviour->PostLoadAwake(kAwakeCreatedFromCode);
        GetScene().behaviours.push_back(behaviour);
    }
    // Checking the first behaviour is enough since they share one script. Without an Update method
    // there would be nothing to measure.
    return GetScene().behaviours.front()->GetMethod(MonoScript::kUpdate) != nullptr;
}

using UpdateThunk = void (*)(MonoObject*, MonoException**);

struct ThunkCall
{
    UpdateThunk thunk;
    MonoObject* instance;
};

void BM_BehaviourDispatchAgainstThunkLoop(benchmark::State& state)
{
    BehaviourManager& manager = GetBehaviourManager();
    std::vector<ThunkCall> calls;
    for (MonoBehaviour* behaviour : GetScene().behaviours)
    {
        // The thunks and instances are gathered before the timing, so the baseline loop pays for
        // the calls alone and not for the lookups.
        void* invoker = behaviour->GetMethodInvoker(MonoScript::kUpdate);
        if (invoker == nullptr)
        {
            state.SkipWithError("the behaviours' Update has no unmanaged thunk");
            return;
        }
        calls.push_back({reinterpret_cast<UpdateThunk>(invoker), behaviour->GetInstance()});
    }
    int thrown = 0;
    MeasureAgainstBaseline(
        state, "1000 behaviours x 1000 frames of an empty Update / the same thunks called in a plain loop",
        [&] {
            for (int frame = 0; frame < kFrames; ++frame)
                manager.Update();
        },
        [&] {
            for (int frame = 0; frame < kFrames; ++frame)
            {
                for (const ThunkCall& call : calls)
                {
                    // Cleared before each call, so an exception from one call is not counted again
                    // for the next.
                    MonoException* exception = nullptr;
                    call.thunk(call.instance, &exception);
                    thrown += exception != nullptr ? 1 : 0;
                }
            }
        },
        2);
    // The count comes from the baseline's calls; exceptions inside the manager's pass do not reach
    // it.
    if (thrown != 0)
        state.SkipWithError("the benchmark's Update threw");
    state.SetItemsProcessed(state.iterations() * kBehaviours * kFrames);
}
BENCHMARK(BM_BehaviourDispatchAgainstThunkLoop)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Startup happens once, outside any measurement.
    if (!StartScripts())
    {
        std::fprintf(stderr, "the script runtime or the benchmark script did not start\n");
        return 1;
    }
    return RunBenchmarksAndPrintRatios(argc, argv);
}
