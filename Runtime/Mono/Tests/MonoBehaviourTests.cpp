// Script components: the order of their call-backs over frames, start-up once, exceptions
// that stay inside one behaviour, and the object model used from a script.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"

namespace
{
using MonoBehaviourTest = ScriptSceneFixture;

// Counts messages, not occurrences: one that contains the text twice counts once.
size_t CountContaining(const std::vector<std::string>& messages, const std::string& text)
{
    size_t count = 0;
    for (const std::string& message : messages)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(MonoBehaviourTest, CallBacksRunInLifeCycleOrder)
{
    GameObject* gameObject = MakeGameObject("Life");
    MonoBehaviour* behaviour = AddScript(*gameObject, "LifecycleProbe");
    // Added to an active game object: awake and enabled during the call.
    EXPECT_EQ(TakeJournal(), "Awake,OnEnable");

    // Start comes once, just before the first fixed update. The second frame repeats only the
    // three per-frame calls.
    Frames(2);
    EXPECT_EQ(TakeJournal(), "Start,FixedUpdate,Update,LateUpdate,FixedUpdate,Update,LateUpdate");

    behaviour->SetEnabled(false);
    // This frame runs while the script is disabled and must leave no entry between OnDisable and
    // OnEnable. TakeJournal also empties the journal, so each check sees only what came after the
    // one before.
    Frame();
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), "OnDisable,OnEnable");

    // An enabled component is first disabled and then destroyed; the frame after it shows that no
    // pass still calls it.
    DestroyGameObject(gameObject);
    EXPECT_EQ(TakeJournal(), "OnDisable,OnDestroy");
    Frame();
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(MonoBehaviourTest, InactiveGameObjectDefersEverythingUntilActivated)
{
    // The false makes the game object inactive, so adding the script does not even wake it.
    GameObject* gameObject = MakeGameObject("Sleeper", false);
    AddScript(*gameObject, "LifecycleProbe");
    Frame();
    EXPECT_EQ(TakeJournal(), "");
    gameObject->Activate();
    Frame();
    EXPECT_EQ(TakeJournal(), "Awake,OnEnable,Start,FixedUpdate,Update,LateUpdate");
}

TEST_F(MonoBehaviourTest, MainThenStartRunOnceAcrossReenabling)
{
    GameObject* gameObject = MakeGameObject("Starter");
    MonoBehaviour* behaviour = AddLoadedScript(*gameObject, "MainAndStartProbe");
    // Switched off and on before the first frame, while the start is still due. Three frames then
    // show that this neither loses the start nor doubles it.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    Frames(3);
    EXPECT_EQ(TakeJournal(), "Main,Start");
}

TEST_F(MonoBehaviourTest, ThrowingUpdateIsLoggedOnceAndOthersGoOn)
{
    GameObject* gameObject = MakeGameObject("Thrower");
    AddScript(*gameObject, "ThrowingProbe");
    AddScript(*gameObject, "CountingProbe");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Frames(2);
    // In both frames the exception ends only the first script's update, and the second one still
    // counts. Two frames therefore give four entries and two logged exceptions.
    EXPECT_EQ(TakeJournal(), "Throw,Count,Throw,Count");
    EXPECT_EQ(CountContaining(log.GetMessages(), "InvalidOperationException: update failed"), 2u);
}

// The passes call what the script's method cache holds now: a cache rebuilt without the class
// stops every per-frame call of the bound component, and rebuilt again brings them back.
TEST_F(MonoBehaviourTest, PerFrameCallsFollowARebuiltMethodCache)
{
    GameObject* gameObject = MakeGameObject("Rebound");
    MonoBehaviour* behaviour = AddScript(*gameObject, "LifecycleProbe");
    Frame();
    EXPECT_EQ(TakeJournal(), "Awake,OnEnable,Start,FixedUpdate,Update,LateUpdate");

    MonoScript* script = behaviour->GetScript();
    ASSERT_NE(script, nullptr);
    // Kept before the cache is emptied, because the rebuild below needs the class again.
    MonoClass* klass = script->GetClass();
    script->BuildMethodCache(nullptr);
    Frame();
    EXPECT_EQ(TakeJournal(), "");

    script->BuildMethodCache(klass);
    Frame();
    // Awake, OnEnable and Start don't come again: the rebuild changes which methods are found, not
    // how far the component is in its life.
    EXPECT_EQ(TakeJournal(), "FixedUpdate,Update,LateUpdate");
}

// Script components sit in aligned slots of their own pool, and a destroyed one gives its slot
// back; the pass calls pooled components as any other.
TEST_F(MonoBehaviourTest, ScriptComponentsComeFromTheirPool)
{
    ObjectPoolAllocator& pool = static_cast<ObjectPoolAllocator&>(MonoBehaviour::GetObjectPool());
    // Other script components may already live in the pool, so the checks use the difference from
    // this count.
    const size_t liveBefore = pool.GetLiveCount();
    GameObject* gameObject = MakeGameObject("Pooled");
    MonoBehaviour* first = AddScript(*gameObject, "CountingProbe");
    MonoBehaviour* second = AddScript(*gameObject, "CountingProbe");
    EXPECT_EQ(first->GetAllocator(), &pool);
    EXPECT_EQ(second->GetAllocator(), &pool);
    EXPECT_EQ(pool.GetLiveCount(), liveBefore + 2);
    // An address that is a multiple of the slot alignment leaves a remainder of 0.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % ObjectPoolAllocator::kSlotAlignment, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % ObjectPoolAllocator::kSlotAlignment, 0u);
    Frame();
    EXPECT_EQ(TakeJournal(), "Count,Count");
    DestroyGameObject(gameObject);
    EXPECT_EQ(pool.GetLiveCount(), liveBefore);
}

TEST_F(MonoBehaviourTest, ScriptObjectsReadAsNullOnceTheirComponentIsGone)
{
    GameObject* gameObject = MakeGameObject("Holder");
    MonoBehaviour* behaviour = AddScript(*gameObject, "CountingProbe");
    // The handle keeps the managed object alive after its native component is gone, which a plain
    // pointer would not do. The 0 means not pinned, so the object is fetched through the handle
    // again after the destruction.
    uint32_t handle = mono_gchandle_new(behaviour->GetInstance(), 0);
    DestroyGameObject(gameObject);
    MonoObject* instance = mono_gchandle_get_target(handle);
    MonoClass* object = mono_class_from_name(GetMonoTestRuntime().engineImage, "VorixEngine", "Object");
    // The engine's own == operator is invoked, because the managed object still exists and a plain
    // reference comparison with null would be false. The operator is static, so it takes no
    // instance and both operands as arguments.
    MonoMethod* equality = mono_class_get_method_from_name(object, "op_Equality", 2);
    void* arguments[] = {instance, nullptr};
    MonoObject* exception = nullptr;
    MonoObject* isNull = mono_runtime_invoke(equality, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(isNull)));
    // Without this, the handle would hold the managed object for as long as the runtime lives.
    mono_gchandle_free(handle);
}

TEST_F(MonoBehaviourTest, ScriptsUseGameObjectsComponentsAndTransforms)
{
    GameObject* gameObject = MakeGameObject("Model");
    MonoBehaviour* behaviour = AddScript(*gameObject, "ObjectModelProbe");
    // Created after the script is added, so only messages logged by the call itself count, and
    // each of them fails the test with its text.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallStringOnScript(*behaviour, "UseObjectModel"), "");
    for (const std::string& message : log.GetMessages())
        ADD_FAILURE() << message;
}
} // namespace

namespace
{
TEST_F(MonoBehaviourTest, CoroutineStartAndEngineMessagesWithValues)
{
    GameObject* gameObject = MakeGameObject("Receiver");
    MonoBehaviour* behaviour = AddScript(*gameObject, "MessageProbe");
    Frames(2);
    // Start runs as a coroutine here: its first part is done in the first frame, and it has gone
    // on by the end of the second.
    EXPECT_EQ(TakeJournal(), "start 0,start 1");

    const EngineMessages& messages = GetEngineMessages();
    MessageData level = MessageData::FromInt(3);
    // The value travels as native message data and arrives as the parameter of the script's
    // method, so the journal shows the number that was sent: 3 here and 2.5 below.
    gameObject->SendNativeMessage(messages.levelWasLoaded, &level);
    MessageData force = MessageData::FromFloat(2.5f);
    gameObject->SendNativeMessage(messages.jointBreak, &force);
    // An object parameter gets the value boxed, not its bits read as a pointer.
    MessageData paused = MessageData::FromBool(true);
    gameObject->SendNativeMessage(messages.applicationPause, &paused);
    EXPECT_EQ(TakeJournal(), "level 3,break 2.5,pause True");

    // Disabled script components still receive messages without the enabled-only option.
    behaviour->SetEnabled(false);
    gameObject->SendNativeMessage(messages.levelWasLoaded, &level);
    EXPECT_EQ(TakeJournal(), "level 3");
}
} // namespace

namespace
{
TEST_F(MonoBehaviourTest, ScriptObjectEnablesBeforeAwakeAndIsDisabledWhenDestroyed)
{
    // A script object has no game object to switch it on, so it gets its first calls while it is
    // made. OnEnable comes before Awake, the reverse of the order for components.
    MonoBehaviour* asset = MakeScriptObject("AssetProbe");
    EXPECT_EQ(asset->GetScriptKind(), kScriptKindScriptableObject);
    EXPECT_EQ(TakeJournal(), "OnEnable,Awake");
    // The frame leaves no entry: a script object takes no part in Start or the update passes.
    Frame();
    EXPECT_EQ(TakeJournal(), "");
    DestroyObjectNow(asset);
    EXPECT_EQ(TakeJournal(), "OnDisable,OnDestroy");
}
} // namespace

namespace
{
// Each script method checks one group of transform and object calls and returns the
// checks that failed; none of them may log.
TEST_F(MonoBehaviourTest, ScriptsUseTransformMathAndObjectQueries)
{
    const struct
    {
        const char* script;
        const char* method;
    } cases[] = {
        {"TransformMathProbe", "UseConversions"},
        {"TransformMathProbe", "UseLookAt"},
        {"TransformMathProbe", "UseRotateAround"},
        {"ObjectQueryProbe", "UseQueries"},
    };
    for (const auto& c : cases)
    {
        // Adds the method's name to each failure in this round, since all cases share the same
        // lines.
        SCOPED_TRACE(c.method);
        GameObject* gameObject = MakeGameObject(c.script);
        MonoBehaviour* behaviour = AddScript(*gameObject, c.script);
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallStringOnScript(*behaviour, c.method), "");
        for (const std::string& message : log.GetMessages())
            ADD_FAILURE() << message;
        // Destroyed before the next case, so that an object of an earlier round can't turn up in
        // the queries of a later one.
        DestroyGameObject(gameObject);
    }
}

TEST_F(MonoBehaviourTest, ObjectSearchForNoEngineTypeLogsAndGivesNull)
{
    GameObject* gameObject = MakeGameObject("Searcher");
    MonoBehaviour* behaviour = AddScript(*gameObject, "ObjectQueryProbe");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // The script searches with two unsuitable types. Both searches give null instead of throwing,
    // and each logs its own message once: one for an invalid type, the other for String, which
    // does not derive from Object.
    EXPECT_EQ(CallStringOnScript(*behaviour, "FindBadTypes"), "null null");
    EXPECT_EQ(CountContaining(log.GetMessages(), "FindAllObjectsOfType: Invalid Type"), 1u);
    EXPECT_EQ(CountContaining(log.GetMessages(),
                              "FindAllObjectsOfType: The type has to be derived from Object. Type is String."),
              1u);
}
} // namespace
