// Calls from native code into managed methods: argument matching and conversion, the
// reflection fallback, parameter-count refusals, exceptions logged with their location;
// managed objects of native records; a detached component seen from a script.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Managed methods are run through the native call helpers, and the outcome is read back from the
// probe class or from the log. Call invokes a method on the fixture's instance and then asks the
// static Last what arrived; a refused call leaves that answer empty. Refusals and exceptions do
// not come back to the caller, so the tests look for them in a TestLogRecorder. Two tests stand
// apart from the fixture: one picks a file and line out of stack trace text, the other follows the
// handles that tie native records to managed objects.
struct ManagedCallTest : ScriptSceneFixture
{
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        klass = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "CallProbe");
        ASSERT_NE(klass, nullptr);
        instance = NewObjectOfClass(klass);
        // The second argument pins the object, so the collector neither frees nor moves it while
        // the native field below points at it. TearDown has to free the handle.
        handle = mono_gchandle_new(instance, 1);
    }
    void TearDown() override
    {
        mono_gchandle_free(handle);
        ScriptSceneFixture::TearDown();
    }

    std::string Call(const char* method, MonoObject* argument)
    {
        // A count of -1 finds the method by name whatever its parameters, so a mismatch is left
        // for the checked call to refuse.
        CallManagedMethodChecked(klass, instance, mono_class_get_method_from_name(klass, method, -1), argument, 0);
        MonoObject* exception = nullptr;
        MonoObject* last =
            mono_runtime_invoke(mono_class_get_method_from_name(klass, "Last", 0), nullptr, nullptr, &exception);
        return ManagedStringToString(reinterpret_cast<MonoString*>(last));
    }

    MonoClass* klass = nullptr;
    MonoObject* instance = nullptr;
    uint32_t handle = 0;
};

MonoObject* BoxInt(int32_t value)
{
    // Boxing copies the value into a new managed object, so the address of the parameter is
    // enough.
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

MonoObject* BoxDouble(double value)
{
    return mono_value_box(mono_domain_get(), mono_get_double_class(), &value);
}

TEST_F(ManagedCallTest, ArgumentsAreMatchedConvertedOrPassedToReflection)
{
    // The boxed int 3 and the boxed double 2.5 both reach a float parameter with their numeric
    // value kept.
    EXPECT_EQ(Call("TakesFloat", BoxInt(3)), "float 3");
    EXPECT_EQ(Call("TakesFloat", BoxDouble(2.5)), "float 2.5");
    EXPECT_EQ(Call("TakesObject", BoxInt(7)), "object 7");
    // The letters outside ASCII show that the text survives the trip into managed code and back.
    EXPECT_EQ(Call("TakesString", reinterpret_cast<MonoObject*>(CreateManagedStringFromCString("grüße"))),
              "string grüße");
    // No direct argument for a string parameter: the managed reflection helper converts.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Call("TakesString", BoxInt(3));
    EXPECT_EQ(log.GetMessages().size(), 1u);
}

TEST_F(ManagedCallTest, ParameterCountMismatchesAreRefused)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // One argument against two parameters, then none against one: neither method is entered.
    EXPECT_EQ(Call("TakesTwo", BoxInt(1)), "");
    EXPECT_EQ(Call("TakesFloat", nullptr), "");
    EXPECT_TRUE(log.HasMessage("Failed to call function TakesTwo of class CallProbe\nCalling function TakesTwo with 1 "
                               "parameter but the function requires 2."));
    EXPECT_TRUE(
        log.HasMessage("Failed to call function TakesFloat of class CallProbe\nCalling function TakesFloat with "
                       "no parameters but the function requires 1."));
    // The lookup with 0 parameters succeeds, so the null instance is the reason for this refusal,
    // and it is reported in place of the method's own exception.
    CallManagedMethodChecked(klass, nullptr, mono_class_get_method_from_name(klass, "Throws", 0), nullptr, 0);
    EXPECT_TRUE(log.HasMessage("Failed to call function Throws because the instance was null"));
    CallManagedMethodChecked(klass, instance, nullptr, nullptr, 0);
    EXPECT_TRUE(log.HasMessage("Failed to call function because it was null"));
}

TEST_F(ManagedCallTest, ExceptionIsOneLogEntryWithItsScriptLocation)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    CallMethodByNameOnObject(instance, "Throws", nullptr, 0);
    ASSERT_EQ(log.GetMessages().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and leaves the rest of the entry open.
    EXPECT_EQ(log.GetMessages()[0].rfind("InvalidOperationException: thrown here", 0), 0u) << log.GetMessages()[0];
}

TEST_F(ManagedCallTest, DetachedComponentHasNoGameObjectNoTransformAndIsInactive)
{
    // Produced directly and never added to a game object, so the component has a managed wrapper
    // but no owner.
    Object* transform = Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault);
    transform->Reset();
    void* arguments[] = {GetOrCreateManagedWrapper(transform)};
    MonoObject* exception = nullptr;
    MonoObject* result =
        mono_runtime_invoke(mono_class_get_method_from_name(klass, "Detached", 1), nullptr, arguments, &exception);
    // The error messages arrive as part of the returned text, so no exception may leave the probe
    // itself.
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(result)),
              "no game object, The component is not attached to any game object!, inactive, "
              "The component is not attached to any game object!");
    DestroyObjectNow(transform);
}

TEST(StackTraceLocation, FirstUsefulLocationIsChosen)
{
    struct Case
    {
        const char* trace;
        const char* file;
        int32_t line;
    };
    // The first location under Assets/ or under the given data path wins. In the second case
    // /engine/Runtime.cs:5 is passed over for Assets/Tank.cs:40; in the third
    // /data/Scripts/Fish.cs:7 is taken at once because it lies under /data. If no location
    // qualifies, the first one is used, and a trace without locations gives an empty file and line
    // -1.
    const Case cases[] = {
        {"A.B () (at Assets/Fish.cs:12)\n", "Assets/Fish.cs", 12},
        {"A.B () (at /engine/Runtime.cs:5)\nC.D () (at Assets/Tank.cs:40)\n", "Assets/Tank.cs", 40},
        {"A.B () (at /data/Scripts/Fish.cs:7)\nC.D () (at Assets/Tank.cs:40)\n", "/data/Scripts/Fish.cs", 7},
        {"A.B () (at /engine/Runtime.cs:5)\nC.D () (at /engine/Other.cs:9)\n", "/engine/Runtime.cs", 5},
        {"A.B ()\n", "", -1},
    };
    for (const Case& c : cases)
    {
        const StackTraceLocation location = FindStackTraceLocation(c.trace, "/data");
        EXPECT_EQ(location.file, c.file) << c.trace;
        EXPECT_EQ(location.line, c.line) << c.trace;
    }
}
} // namespace

namespace
{
void* ReadRecordField(MonoObject* managed)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(managed), "record");
    void* value = nullptr;
    // Copies the pointer stored in the managed field into value, which gives the address of the
    // native record the object stands for.
    mono_field_get_value(managed, field, &value);
    return value;
}

TEST(ManagedRecords, TrackedObjectsAndGUIIDLists)
{
    MonoClass* klass = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "RecordProbe");
    ASSERT_NE(klass, nullptr);
    TrackedManagedRecord tracked;
    MonoObject* first = GetOrCreateTrackedManagedObject(tracked, klass);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(tracked.m_ManagedHandle, 0u);
    EXPECT_EQ(ReadRecordField(first), &tracked);
    // A second request with a live handle returns the same object and does not create another.
    EXPECT_EQ(GetOrCreateTrackedManagedObject(tracked, klass), first);
    // The record is a local variable, and the test frees its handle before leaving.
    mono_gchandle_free(tracked.m_ManagedHandle);

    GUIIDListRecord list;
    list.m_ManagedHandle = CreateManagedObjectForNative(&list, klass);
    ASSERT_NE(list.m_ManagedHandle, 0u);
    MonoObject* idList = mono_gchandle_get_target(list.m_ManagedHandle);
    EXPECT_EQ(ReadRecordField(idList), &list);
    // A second, unpinned handle keeps the object alive after the release, so its field can still
    // be read. The object may move meanwhile, which is why the target is fetched again through the
    // handle.
    const uint32_t keep = mono_gchandle_new(idList, 0);
    ReleaseGUIIDList(list);
    EXPECT_EQ(list.m_ManagedHandle, 0u);
    // The release clears both directions: the record's handle becomes 0 and the surviving managed
    // object no longer points at the record.
    EXPECT_EQ(ReadRecordField(mono_gchandle_get_target(keep)), nullptr);
    mono_gchandle_free(keep);
}
} // namespace
