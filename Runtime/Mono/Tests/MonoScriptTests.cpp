// Script assets: the script kind of each class and the method cache's signature rules.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

namespace
{
// Hands classes of the probe assembly straight to one script asset and checks the kind, the method
// cache and the logged signature errors that result, without going through a script manager. The
// base classes that decide the kind are looked up in the shared runtime and passed in with each
// build. Tests then read the cache by index, with fixed entries such as kUpdate and one entry per
// engine message from kMessageBase on, or search by method name. The two can differ: a method may
// be found by name and still have no cache entry.
CommonScriptingClasses TestCommonClasses()
{
    CommonScriptingClasses common;
    MonoImage* engine = GetMonoTestRuntime().engineImage;
    common.monoBehaviour = mono_class_from_name(engine, "VorixEngine", "MonoBehaviour");
    common.scriptableObject = mono_class_from_name(engine, "VorixEngine", "ScriptableObject");
    common.iEnumerator = mono_class_from_name(mono_get_corlib(), "System.Collections", "IEnumerator");
    return common;
}

// Gives null for a name the probe assembly lacks, which the kind test uses to stand for a missing
// class.
MonoClass* ProbeClass(const char* name)
{
    return mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", name);
}

struct ScriptFixture : ::testing::Test
{
    void SetUp() override
    {
        script = static_cast<MonoScript*>(Object::Produce(ClassID::MonoScript, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(script, nullptr);
    }
    void TearDown() override { DestroyObjectNow(script); }

    int32_t MessageEntry(const char* name) const
    {
        const int32_t id = GetMessageHandler().MessageNameToIndex(name);
        // An unknown message has index -1, so the check names the misspelt message instead of
        // leaving a puzzling cache result.
        EXPECT_NE(id, -1) << name;
        // Message entries follow the fixed ones: message 0 is at kMessageBase, message 3 at
        // kMessageBase + 3.
        return MonoScript::kMessageBase + id;
    }

    MonoScript* script = nullptr;
};

TEST_F(ScriptFixture, KindFollowsTheClass)
{
    struct Case
    {
        const char* className;
        bool editor;
        int32_t kind;
    };
    // The editor flag changes the outcome for the same class: ProbeAsset turns from a scriptable
    // object into an editor script, while ProbeBehaviour turns from a behaviour into neither.
    const Case cases[] = {
        {"ProbeBehaviour", false, kScriptKindMonoBehaviour}, {"ProbeAsset", false, kScriptKindScriptableObject},
        {"PlainClass", false, kScriptKindNeither},           {"AbstractBehaviour", false, kScriptKindAbstract},
        {"ProbeBehaviour", true, kScriptKindNeither},        {"ProbeAsset", true, kScriptKindEditor},
        {"NoSuchClass", false, kScriptKindClassNotFound},
    };
    for (const Case& c : cases)
    {
        // One script object serves all rows, so each build must fully replace what the row before
        // it left.
        script->Init(c.className, "VorixTests", "VorixBridgeProbes.dll", c.editor);
        script->BuildMethodCache(ProbeClass(c.className), TestCommonClasses());
        EXPECT_EQ(script->GetScriptKind(), c.kind) << c.className;
        const bool cached =
            c.kind == kScriptKindMonoBehaviour || c.kind == kScriptKindScriptableObject || c.kind == kScriptKindEditor;
        // Abstract, unrelated and missing classes must leave the cache empty, so a size of 0 means
        // that there are no entries to read.
        EXPECT_EQ(script->GetMethodCacheSize() != 0, cached) << c.className;
    }
    // The last row is the missing class and the row before it had a full cache, so null here shows
    // that the old class and methods were dropped.
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_EQ(script->FindMethod("Update"), nullptr);
}

TEST_F(ScriptFixture, MethodCacheChecksEverySignature)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    script->BuildMethodCache(ProbeClass("ProbeBehaviour"), TestCommonClasses());
    // This is fatal on failure because the reads below index up to the last message entry and mean
    // nothing with another size.
    ASSERT_EQ(script->GetMethodCacheSize(), MonoScript::kMessageBase + GetMessageHandler().GetMessageCount());

    EXPECT_NE(script->GetCachedMethod(MonoScript::kUpdate), nullptr);
    EXPECT_NE(script->GetCachedMethodInvoker(MonoScript::kUpdate), nullptr);
    // A coroutine Start takes the coroutine entry only.
    EXPECT_EQ(script->GetCachedMethod(MonoScript::kStart), nullptr);
    EXPECT_NE(script->GetCachedMethod(MonoScript::kCoroutineStart), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MonoScript::kLateUpdate), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MonoScript::kFixedUpdate), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MonoScript::kRenderImage), nullptr);
    EXPECT_EQ(script->GetCachedMethodInvoker(MonoScript::kRenderImage), nullptr);

    EXPECT_NE(script->GetCachedMethod(MessageEntry("OnLevelWasLoaded")), nullptr);
    EXPECT_NE(script->GetCachedMethod(MessageEntry("OnTriggerEnter")), nullptr);
    EXPECT_NE(script->GetCachedMethod(MessageEntry("OnBecameVisible")), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MessageEntry("OnApplicationPause")), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MessageEntry("OnCollisionEnter")), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MessageEntry("OnBecameInvisible")), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MessageEntry("OnJointBreak")), nullptr);
    // Static methods are not script call-backs.
    EXPECT_EQ(script->GetCachedMethod(MessageEntry("OnApplicationQuit")), nullptr);

    const std::vector<std::string> expected = {
        "Script error: LateUpdate() can not take parameters.",
        "Script error: FixedUpdate() can not be a coroutine.",
        "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
        "Script error: OnApplicationPause\nThis message parameter has to be of type: \nThe message will be ignored.",
        "Script error: OnBecameInvisible\nThe message may not have any parameters.\nThe message will be ignored.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
        "ignored.",
        "Script error: OnJointBreak\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
    };
    for (const std::string& message : expected)
        EXPECT_TRUE(log.HasMessage(message)) << message;
    // Seven messages are expected and the count must match exactly, so the accepted methods, the
    // coroutine Start and the static OnApplicationQuit must have logged nothing.
    EXPECT_EQ(log.GetMessages().size(), expected.size());
}

TEST_F(ScriptFixture, MessagesScriptsDoNotReceiveGetNoEntry)
{
    script->BuildMethodCache(ProbeClass("ProbeBehaviour"), TestCommonClasses());
    // Declared by the script, but a notification only.
    EXPECT_NE(script->FindMethod("OnLayersChanged"), nullptr);
    EXPECT_EQ(script->GetCachedMethod(MessageEntry("OnLayersChanged")), nullptr);
}

TEST_F(ScriptFixture, MostDerivedDefinitionWins)
{
    script->BuildMethodCache(ProbeClass("DerivedBehaviour"), TestCommonClasses());
    MonoMethod* update = script->FindMethod("Update");
    ASSERT_NE(update, nullptr);
    // The class that declares the method tells an override from an inherited method: Update
    // belongs to DerivedBehaviour, while OnTriggerEnter below still belongs to ProbeBehaviour.
    EXPECT_EQ(mono_method_get_class(update), ProbeClass("DerivedBehaviour"));
    EXPECT_EQ(mono_method_get_class(script->FindMethod("OnTriggerEnter")), ProbeClass("ProbeBehaviour"));
    EXPECT_NE(script->GetCachedMethod(MonoScript::kCoroutineMain), nullptr);
    // The walk stops below MonoBehaviour: the engine's own methods are not script methods.
    EXPECT_EQ(script->FindMethod("GetInstanceID"), nullptr);

    // The method exists, as the check by name above shows, but it takes a parameter, so a search
    // for methods without arguments must pass over it.
    EXPECT_EQ(FindInstanceMethodNoArgs(ProbeClass("DerivedBehaviour"), "OnTriggerEnter"), nullptr);
    EXPECT_NE(FindInstanceMethodNoArgs(ProbeClass("DerivedBehaviour"), "OnBecameVisible"), nullptr);
    // OnApplicationQuit is static in the probe class, so it is found when the last argument is
    // true and not when it is false.
    EXPECT_NE(FindMethodByName(ProbeClass("DerivedBehaviour"), "OnApplicationQuit", true), nullptr);
    EXPECT_EQ(FindMethodByName(ProbeClass("DerivedBehaviour"), "OnApplicationQuit", false), nullptr);
    EXPECT_NE(FindMethodBySuffix(ProbeClass("DerivedBehaviour"), "Visible"), nullptr);
}
} // namespace
