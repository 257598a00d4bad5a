// The engine assembly's layout checks, the class-by-ID table and managed wrappers.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Export/ManagedValueTypeLayoutTable.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedValueTypeLayouts.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ProbeObject.h"

namespace
{
TEST(EngineAssembly, ObjectFieldsComeFromTheRuntime)
{
    const EngineAssembly& assembly = GetEngineAssembly();
    // 16-byte object header on this host, then the 32-bit ID, then the pointer.
    EXPECT_EQ(assembly.GetInstanceIDOffset(), static_cast<int>(sizeof(MonoObject)));
    EXPECT_EQ(assembly.GetNativeObjectOffset(), static_cast<int>(sizeof(MonoObject) + sizeof(void*)));
}

TEST(EngineAssembly, ValueTypeLayoutMismatchIsReported)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_TRUE(CheckManagedValueTypeLayouts(GetMonoTestRuntime().engineImage, GetManagedValueTypeLayouts()));
    EXPECT_TRUE(log.GetMessages().empty());

    // The device's 8-byte form, a wrong field offset and a type that does not exist.
    const std::vector<ManagedValueTypeLayout> wrong = {
        {"VorixEngine", "ReferenceData", 8, {{"instanceID", 0}, {"nativeObject", 4}}},
        {"VorixEngine", "NoSuchValue", 4, {}},
    };
    EXPECT_FALSE(CheckManagedValueTypeLayouts(GetMonoTestRuntime().engineImage, wrong));
    EXPECT_TRUE(log.HasMessage("Managed value type VorixEngine.ReferenceData has 16 bytes, the engine expects 8"));
    EXPECT_TRUE(log.HasMessage(
        "Field nativeObject of managed value type VorixEngine.ReferenceData is at offset 8, the engine expects 4"));
    EXPECT_TRUE(log.HasMessage("Managed value type VorixEngine.NoSuchValue is missing"));
    EXPECT_EQ(log.GetMessages().size(), 3u);
}

TEST(EngineAssembly, ClassTableFallsBackToTheNearestManagedAncestor)
{
    const EngineAssembly& assembly = GetEngineAssembly();
    MonoClass* objectClass = mono_class_from_name(GetMonoTestRuntime().engineImage, "VorixEngine", "Object");
    EXPECT_EQ(assembly.GetClassForClassID(ClassID::Object), objectClass);
    // Classes known only natively map to VorixEngine.Object, never to a non-engine class.
    EXPECT_EQ(assembly.GetClassForClassID(ClassID::GlobalGameManager), objectClass);
    EXPECT_EQ(assembly.GetClassForClassID(ProbeClassID::Probe), objectClass);
    EXPECT_NE(assembly.GetVTableForClassID(ProbeClassID::Probe), nullptr);
    // Unregistered IDs and IDs beyond the table have none.
    // No class has ID 10.
    EXPECT_EQ(assembly.GetClassForClassID(10), nullptr);
    EXPECT_EQ(assembly.GetClassForClassID(100000), nullptr);
    EXPECT_EQ(assembly.GetClassForClassID(-1), nullptr);
    // Sized by the largest ID registered here, the occlusion area's.
    EXPECT_EQ(assembly.GetClassTableSize(), static_cast<size_t>(ClassID::OcclusionArea) + 1);
}

TEST(EngineAssembly, OneWrapperPerNativeObjectUntilItDies)
{
    Object* probe = Object::Produce(ProbeClassID::Probe, 0, nullptr, kCreateObjectDefault);
    ASSERT_NE(probe, nullptr);
    MonoObject* wrapper = GetOrCreateManagedWrapper(probe);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetOrCreateManagedWrapper(probe), wrapper);
    EXPECT_EQ(GetManagedInstanceID(wrapper), probe->GetInstanceID());
    EXPECT_EQ(GetManagedCachedPtr(wrapper), probe);
    EXPECT_EQ(GetOrCreateManagedWrapper(nullptr), nullptr);

    // A second managed object offered for the same native object is dropped.
    MonoObject* other = mono_object_new(mono_domain_get(), mono_object_get_class(wrapper));
    EXPECT_EQ(AttachManagedWrapper(other, *probe), wrapper);

    const uint32_t handle = mono_gchandle_new(wrapper, false);
    const int32_t instanceID = probe->GetInstanceID();
    DestroyObjectNow(probe);
    MonoObject* survivor = mono_gchandle_get_target(handle);
    EXPECT_EQ(GetManagedCachedPtr(survivor), nullptr);
    EXPECT_EQ(GetManagedInstanceID(survivor), instanceID);
    mono_gchandle_free(handle);
}

TEST(EngineAssembly, ManagedClassMapsToItsEngineClassID)
{
    MonoImage* engine = GetMonoTestRuntime().engineImage;
    EXPECT_EQ(ManagedClassToClassID(mono_class_from_name(engine, "VorixEngine", "Object")), ClassID::Object);
    // A probe subclass outside the engine namespace walks up to VorixEngine.Object.
    MonoClass* probe = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "BindingProbe");
    EXPECT_EQ(ManagedClassToClassID(probe), ClassID::Object);
    EXPECT_EQ(ManagedClassToClassID(mono_get_string_class()), -1);
    EXPECT_EQ(ManagedClassToClassID(nullptr), -1);
}

// Component searches see engine classes by their native class ID and everything else as a script
// type; the remembered answers go with the assembly they were given for.
TEST(EngineAssembly, ComponentTypesSeparateEngineClassesFromScriptTypesUntilRebound)
{
    EngineAssembly& assembly = GetEngineAssembly();
    MonoImage* engine = GetMonoTestRuntime().engineImage;
    MonoClass* transform = mono_class_from_name(engine, "VorixEngine", "Transform");
    struct Case
    {
        MonoClass* klass;
        bool engineType;
        int32_t classID;
    };
    const Case cases[] = {
        {transform, true, ClassID::Transform},
        {mono_class_from_name(engine, "VorixEngine", "Component"), true, ClassID::Component},
        // An engine class no native class is named after.
        {mono_class_from_name(engine, "VorixEngine", "Vector3"), true, -1},
        {mono_class_from_name(engine, "VorixEngine", "MonoBehaviour"), false, -1},
        {mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "BindingProbe"), false, -1},
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const Case& row : cases)
        {
            ASSERT_NE(row.klass, nullptr);
            const EngineAssembly::ComponentType type = assembly.GetComponentType(row.klass);
            EXPECT_EQ(type.engineType, row.engineType) << mono_class_get_name(row.klass) << " pass " << pass;
            EXPECT_EQ(type.classID, row.classID) << mono_class_get_name(row.klass) << " pass " << pass;
        }
    }
    // Unbound, no class is of the engine assembly any more; bound again, they are.
    assembly.Unbind();
    EXPECT_FALSE(assembly.GetComponentType(transform).engineType);
    ASSERT_TRUE(assembly.Bind(engine));
    assembly.BuildClassTable(engine);
    EXPECT_TRUE(assembly.GetComponentType(transform).engineType);
    EXPECT_EQ(assembly.GetComponentType(transform).classID, ClassID::Transform);
}
} // namespace
