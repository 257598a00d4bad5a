// Script fields in the four transfer backends: every stored kind through a data file and
// through memory copies, references re-pointed, the exact stored bytes, the type tree, which
// fields stay out, and data that is damaged or names an object of the wrong class; a script
// component read with its game object and the script of its own file.
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/ScriptFieldLayout.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The native part of a script object's data: game-object reference (8), enabled byte padded
// to 4, script reference (8), empty name (4).
constexpr size_t kNativeFieldBytes = 24;

// Little-endian stored values written out by hand.
class StoredBytes
{
public:
    // Copies the value's memory as it stands, so the bytes are little-endian because the host is.
    StoredBytes& Int32(int32_t value) { return Raw(&value, 4); }
    StoredBytes& Float(float value) { return Raw(&value, 4); }
    StoredBytes& Bytes(std::initializer_list<uint8_t> bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes);
        return *this;
    }
    // Writes a 4-byte length, the characters, then zeros up to the next multiple of 4 of the whole
    // buffer. "ab" takes 4 + 2 + 2 = 8 bytes, an empty string just its 4-byte length.
    StoredBytes& String(const std::string& text)
    {
        Int32(static_cast<int32_t>(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    StoredBytes& Raw(const void* value, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

// Overwrites four bytes in place; the caller makes sure that offset + 4 lies within the data.
// memcpy is used because the offset need not be aligned for an int.
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Records what the remap backend hands over and answers the mapped IDs.
class MappingFunctor : public GenerateIDFunctor
{
public:
    // The ID is recorded before it is mapped, so seen holds the references as they were. An ID
    // without a mapping is answered unchanged, which leaves that reference alone.
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        auto found = map.find(instanceID);
        return found != map.end() ? found->second : instanceID;
    }
    // An entry counts when it has at least the required flags; further flags don't matter. The
    // same ID seen through several fields counts once for each.
    size_t CountSeen(int32_t instanceID, TransferMetaFlags requiredFlags) const
    {
        size_t count = 0;
        for (const auto& [id, flags] : seen)
            count += id == instanceID && (flags & requiredFlags) == requiredFlags ? 1 : 0;
        return count;
    }

    std::map<int32_t, int32_t> map;
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};

class ScriptFieldTransferTest : public ScriptSceneFixture
{
protected:
    // Objects are looked up again by ID, because some tests destroy a tracked object themselves
    // and a stored pointer would be stale by now. The persistent manager goes last, after the
    // objects that may have come from its files.
    void TearDown() override
    {
        for (int32_t id : m_Objects)
            DestroyObjectNow(InstanceIDToObject(id));
        ScriptSceneFixture::TearDown();
        m_PersistentManager.reset();
    }

    // The name is part of the native data, so a probe whose bytes go to ScriptPart or are patched
    // at kNativeFieldBytes must keep the empty default name; a longer one would shift the script
    // fields.
    MonoBehaviour* MakeProbe(const char* className, const char* name = "")
    {
        MonoBehaviour* behaviour = MakeScriptObject(className);
        behaviour->SetName(name);
        Track(behaviour);
        return behaviour;
    }

    // An inactive game object with a transform, destroyed by the fixture.
    GameObject* MakeTarget(const char* name) { return MakeGameObject(name, false); }

    TextAsset* MakeTextAsset(const char* name)
    {
        TextAsset* asset =
            static_cast<TextAsset*>(Object::Produce(ClassID::TextAsset, 0, nullptr, kCreateObjectDefault));
        asset->SetName(name);
        Track(asset);
        return asset;
    }

    // Tracking an object twice is harmless to the list: it holds IDs, and the second lookup is
    // made after the first destruction.
    void Track(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

    static MonoObject* Managed(Object* object) { return GetOrCreateManagedWrapper(object); }

    static std::vector<uint8_t> Write(MonoBehaviour& behaviour)
    {
        std::vector<uint8_t> bytes;
        MemoryCacher cache(bytes);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(cache);
        behaviour.VirtualTransferWrite(transfer);
        // The writer is cached, so it has to be finished before the vector holds the complete
        // data.
        transfer.GetCachedWriter().End();
        return bytes;
    }

    // Answers whether the whole data was consumed.
    static bool Read(MonoBehaviour& behaviour, std::vector<uint8_t> bytes)
    {
        // The parameter is a copy, so the caller's bytes can be read again into another probe.
        MemoryCacher cache(bytes);
        BinaryReadTransfer transfer;
        transfer.SetupRead(cache, 0, static_cast<int64_t>(bytes.size()));
        behaviour.VirtualTransferRead(transfer);
        // Equal only if the read stopped exactly at the end: a field read too short or too long
        // shows up here even when its values look right.
        return transfer.GetCachedReader().End() == static_cast<int64_t>(bytes.size());
    }

    // The functor is asked about the references either way; writeBack decides whether its answers
    // are stored in the fields.
    static void Remap(MonoBehaviour& behaviour, GenerateIDFunctor& functor, bool writeBack)
    {
        PPtrRemapTransfer transfer(functor, writeBack);
        behaviour.VirtualTransferRemap(transfer);
    }

    // Drops the first 24 bytes, so the data must be at least that long and come from a probe with
    // an empty name.
    static std::vector<uint8_t> ScriptPart(const std::vector<uint8_t>& bytes)
    {
        return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(kNativeFieldBytes), bytes.end());
    }

    std::string Describe(MonoBehaviour& behaviour) { return CallStringOnScript(behaviour, "Describe"); }
    // A reuse probe's nested array alone.
    std::string Points(MonoBehaviour& behaviour)
    {
        const std::string text = Describe(behaviour);
        // For "[] anything=holder asset=<null>" this leaves "[]". Should the marker be missing,
        // find gives npos and the whole text is returned.
        return text.substr(0, text.find(" anything="));
    }
    // A call without a result object answers -1, which no depth compared in these tests equals.
    // The returned object is a boxed int, so the value is read through unbox.
    int CallIntOnScript(MonoBehaviour& behaviour, const char* method)
    {
        MonoObject* result = CallOnScript(behaviour, method);
        return result != nullptr ? *static_cast<int32_t*>(mono_object_unbox(result)) : -1;
    }
    // A missing result counts as false, so a failed call can't satisfy an EXPECT_TRUE.
    bool CallBoolOnScript(MonoBehaviour& behaviour, const char* method)
    {
        MonoObject* result = CallOnScript(behaviour, method);
        return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
    }

    // Fills a field probe with references to the target and to a second named probe.
    MonoBehaviour* MakeFilledFieldProbe(GameObject& target, MonoBehaviour& other)
    {
        // Both arguments are references, so the managed objects themselves are passed, not
        // pointers to them.
        MonoBehaviour* probe = MakeProbe("FieldProbe", "filled");
        void* arguments[] = {Managed(&target), other.GetInstance()};
        CallOnScript(*probe, "Fill", arguments, 2);
        return probe;
    }

    void StartPersistentManager()
    {
        // File names such as "fields.assets" are relative, so the data folder is set to the
        // temporary one before the manager is used.
        SetDataFolderPath(m_Folder.Path());
        m_PersistentManager = std::make_unique<PathNamePersistentManager>(2);
    }

    // Unloads file objects without destroying their places in the file, as unloading assets does.
    void Unload(const std::vector<Object*>& objects)
    {
        // Components go with their game objects.
        std::vector<Object*> owners;
        // The work is split into two loops because destroying a game object also destroys its
        // components. Every pointer in the list is still valid while the first loop reads IDs and
        // checks classes; the second touches just the owners.
        for (Object* object : objects)
        {
            m_PersistentManager->DetachObjectFromFile(object->GetInstanceID(), PersistentManager::kDetachUnloadOnly);
            if (dynamic_cast<Component*>(object) == nullptr)
                owners.push_back(object);
        }
        for (Object* object : owners)
            DestroyObjectNow(object);
    }

    template <class T> T* LoadFileObject(const std::string& pathName, int32_t localID)
    {
        // The path and local ID give an instance ID, and dereferencing that reads the object from
        // the file if it isn't in memory yet. The object is tracked even when it turns out not to
        // be a T and null is answered.
        Object* object = PPtrDereference(m_PersistentManager->GetInstanceIDFromPathAndFileID(pathName, localID));
        if (object != nullptr)
            Track(object);
        return dynamic_cast<T*>(object);
    }

    // A filled field probe, the probe it refers to and a game object in "fields.assets", its
    // script in "scripts.assets"; all unloaded again. Answers the probe's description.
    std::string WriteAndUnloadFieldFile()
    {
        StartPersistentManager();
        GameObject* target = MakeTarget("target");
        MonoBehaviour* other = MakeProbe("FieldProbe", "other");
        MonoBehaviour* probe = MakeFilledFieldProbe(*target, *other);
        // The description has to be taken now, since the probe is unloaded before this method
        // returns.
        const std::string description = Describe(*probe);
        EXPECT_NE(description.find("target=target other=other"), std::string::npos) << description;
        // The transform is an object of its own in the file. It gets local ID 4, so that the game
        // object's link to it can be stored.
        Component* transform = &target->GetComponentAtIndex(0);
        // The script goes into a second file, which makes the probe's script reference cross from
        // one file to another. The script itself is not unloaded below.
        EXPECT_TRUE(m_PersistentManager->WriteFile("scripts.assets", {{probe->GetScript(), 1}}));
        EXPECT_TRUE(
            m_PersistentManager->WriteFile("fields.assets", {{probe, 1}, {other, 2}, {target, 3}, {transform, 4}}));
        Unload({probe, other, target, transform});
        return description;
    }

    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_PersistentManager;
    std::vector<int32_t> m_Objects;
};

// Compares descriptions rather than fields: the text taken before unloading names each value and
// referenced object, so one string comparison covers all kinds at once.
TEST_F(ScriptFieldTransferTest, EveryKindComesBackFromADataFileWithItsReferences)
{
    const std::string expected = WriteAndUnloadFieldFile();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    MonoBehaviour* loaded = LoadFileObject<MonoBehaviour>("fields.assets", 1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInstance(), nullptr);
    EXPECT_EQ(Describe(*loaded), expected);
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.GetMessages().empty()) << log.GetMessages().front();

    // The references are the objects read from the same file, not the unloaded ones.
    MonoBehaviour* loadedOther = LoadFileObject<MonoBehaviour>("fields.assets", 2);
    GameObject* loadedTarget = LoadFileObject<GameObject>("fields.assets", 3);
    ASSERT_NE(loadedOther, nullptr);
    ASSERT_NE(loadedTarget, nullptr);
    EXPECT_EQ(loadedOther->GetName(), std::string("other"));
    EXPECT_EQ(loadedTarget->GetName(), std::string("target"));
}

// Levels are read on the loading thread: references there resolve through the registry
// lock and the thread-safe read, and the objects are integrated on the main thread.
TEST_F(ScriptFieldTransferTest, FileReadOnTheLoadingThreadKeepsEveryKind)
{
    const std::string expected = WriteAndUnloadFieldFile();
    // Shared with the loading thread by address. The main thread reads instanceIDs only after
    // WaitForExit, so the list needs no lock.
    struct LoadingWork
    {
        PersistentManager* manager;
        std::vector<int32_t> instanceIDs;
    } work{m_PersistentManager.get(), {}};
    auto load = [](void* data) -> void* {
        LoadingWork& work = *static_cast<LoadingWork*>(data);
        // Loading script components creates managed objects, and Mono requires a thread to be
        // attached to the runtime before it does so. It is detached before the thread ends.
        MonoThread* attached = mono_thread_attach(mono_get_root_domain());
        work.manager->LoadFileObjectsThreaded("fields.assets", nullptr, work.instanceIDs, false);
        mono_thread_detach(attached);
        return nullptr;
    };
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Thread loadingThread;
    loadingThread.Run(load, &work);
    loadingThread.WaitForExit();
    // Objects read on the other thread become available to lookups here, so this has to follow the
    // thread's end and precede the checks by instance ID.
    m_PersistentManager->IntegrateAllThreadLoadedObjects();
    // Four objects were written to this file: two probes, the game object and its transform. The
    // script lives in the other file and is not counted.
    ASSERT_EQ(work.instanceIDs.size(), 4u);
    EXPECT_NE(InstanceIDToObject(m_PersistentManager->GetInstanceIDFromPathAndFileID("fields.assets", 1)), nullptr);
    // Whatever the load produced is tracked by the fixture, including the transform, which the
    // test doesn't ask for by name.
    for (int32_t id : work.instanceIDs)
    {
        if (Object* object = InstanceIDToObject(id))
            Track(object);
    }

    MonoBehaviour* loaded = LoadFileObject<MonoBehaviour>("fields.assets", 1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetInstance(), nullptr);
    EXPECT_EQ(Describe(*loaded), expected);
    EXPECT_TRUE(log.GetMessages().empty()) << log.GetMessages().front();
}

// A copied prefab file brings its own script: the component is read while its game object's
// links are mended, and the script read with it wakes only after the component. The component
// still binds to that script and keeps its stored fields.
TEST_F(ScriptFieldTransferTest, AComponentReadWithItsGameObjectBindsTheScriptOfItsOwnFile)
{
    StartPersistentManager();
    GameObject* holder = MakeTarget("holder");
    MonoBehaviour* probe = AddScript(*holder, "CloneFieldProbe");
    // The field is set directly in the managed object. For a value type, mono_field_set_value
    // takes the address of the value.
    int32_t count = 7;
    MonoObject* instance = probe->GetInstance();
    mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "count"), &count);
    // The script is stored in the same file as the component that uses it, unlike in
    // WriteAndUnloadFieldFile, where it has a file of its own.
    EXPECT_TRUE(m_PersistentManager->WriteFile(
        "prefab.assets", {{holder, 1}, {&holder->GetComponentAtIndex(0), 2}, {probe, 3}, {probe->GetScript(), 4}}));
    // The copy has the same local IDs under another path, so its objects get instance IDs of their
    // own. The originals stay loaded, which lets the test tell the two scripts apart.
    std::filesystem::copy_file(m_Folder.Path() + "/prefab.assets", m_Folder.Path() + "/copy.assets");

    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // The game object is asked for first, so the component is read as part of it and not by a
    // direct request. The order matters to what this test covers.
    ASSERT_NE(LoadFileObject<GameObject>("copy.assets", 1), nullptr);
    MonoBehaviour* copy = LoadFileObject<MonoBehaviour>("copy.assets", 3);
    MonoScript* script = LoadFileObject<MonoScript>("copy.assets", 4);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(script, nullptr);
    EXPECT_NE(script, probe->GetScript());
    EXPECT_EQ(copy->GetScript(), script);
    ASSERT_NE(copy->GetInstance(), nullptr);
    // The description begins with count, so "7 " shows that the stored value replaced the default.
    EXPECT_EQ(Describe(*copy).substr(0, 2), "7 ");
    EXPECT_TRUE(log.GetMessages().empty()) << log.GetMessages().front();
}

// Takes one probe through three backends in turn: written to memory, read into a second probe,
// then remapped there. The replacements have different names, so the description shows which
// references were moved.
TEST_F(ScriptFieldTransferTest, MemoryCopyReadsBackAndRemapRepointsEveryReference)
{
    GameObject* target = MakeTarget("alpha");
    GameObject* replacement = MakeTarget("beta");
    MonoBehaviour* other = MakeProbe("FieldProbe", "other");
    MonoBehaviour* otherReplacement = MakeProbe("FieldProbe", "other copy");
    MonoBehaviour* probe = MakeFilledFieldProbe(*target, *other);
    const std::vector<uint8_t> bytes = Write(*probe);

    MonoBehaviour* copy = MakeProbe("FieldProbe");
    ASSERT_TRUE(Read(*copy, bytes));
    EXPECT_EQ(Describe(*copy), Describe(*probe));
    // Writing the copy again must give identical bytes, which also covers anything the description
    // leaves out, such as the native fields and the padding.
    EXPECT_EQ(Write(*copy), bytes);

    MappingFunctor functor;
    // The target and the other probe are mapped separately; the values that are not references,
    // and the null slots, are expected to stay as they are.
    functor.map[target->GetInstanceID()] = replacement->GetInstanceID();
    functor.map[other->GetInstanceID()] = otherReplacement->GetInstanceID();
    Remap(*copy, functor, true);
    // Field, nested owner, array element, nested array and list owners; all with the script flag.
    EXPECT_EQ(functor.CountSeen(target->GetInstanceID(), kScriptFieldMetaFlags), 5u);
    // One count is the single field, the other the element of the others array.
    EXPECT_EQ(functor.CountSeen(other->GetInstanceID(), kScriptFieldMetaFlags), 2u);
    const std::string remapped = Describe(*copy);
    EXPECT_EQ(remapped.find("alpha"), std::string::npos) << remapped;
    EXPECT_NE(remapped.find("target=beta other=other copy point=(42 \"nested\" beta)"), std::string::npos) << remapped;
    EXPECT_NE(remapped.find("targets=[beta, <null>] others=[other copy]"), std::string::npos) << remapped;
    EXPECT_NE(remapped.find("pointArray=[(1 \"p1\" beta), (2 \"p2\" <null>)] pointList=[(3 \"p3\" beta)]"),
              std::string::npos)
        << remapped;

    // Without write-back the functor sees the references and nothing changes.
    MappingFunctor look;
    // This mapping leads back to the first target, so if the answers were stored after all,
    // "alpha" would turn up again in the description.
    look.map[replacement->GetInstanceID()] = target->GetInstanceID();
    Remap(*copy, look, false);
    EXPECT_EQ(look.CountSeen(replacement->GetInstanceID(), kScriptFieldMetaFlags), 5u);
    EXPECT_EQ(Describe(*copy), remapped);
}

// Holds the format itself fixed: the expected bytes are put together by hand, so a change made
// alike to writing and reading, which a round trip would miss, is caught here.
TEST_F(ScriptFieldTransferTest, StoredBytesFollowTheFieldForms)
{
    MonoBehaviour* probe = MakeProbe("LayoutProbe");
    CallOnScript(*probe, "Fill");
    const std::vector<uint8_t> bytes = Write(*probe);
    ASSERT_GT(bytes.size(), kNativeFieldBytes);

    StoredBytes expected;
    expected.Bytes({1, 0, 0, 0}).Bytes({1, 0, 0, 0});     // two bools, each aligned
    expected.Bytes({200, 0, 0, 0});                       // byte-based enum, aligned
    expected.Int32(3).Int32(1).Int32(2).Int32(3);         // int[3]
    expected.Int32(3).Int32(4).Int32(5).Int32(6);         // list of 3 with room for 8: its used elements
    expected.Int32(5).Bytes({1, 0, 1, 1, 0, 0, 0, 0});    // bool[5]: 4 + 5 + 3
    expected.Int32(3).String("").String("").String("ab"); // null, empty, "ab"
    expected.String("");                                  // null string
    expected.Int32(0).Int32(0);                           // null array, null list
    for (int row = 0; row < 4; ++row)                     // the matrix row by row
    {
        // The value of a cell is column * 4 + row, so the first stored row is 0, 4, 8, 12 and the
        // second 1, 5, 9, 13. The description further down lists the same matrix as 0 to 15,
        // column after column.
        for (int column = 0; column < 4; ++column)
            expected.Float(static_cast<float>(column * 4 + row));
    }
    EXPECT_EQ(ScriptPart(bytes), expected.Get());
    // Writing stored a fresh list in the null list field.
    EXPECT_EQ(CallStringOnScript(*probe, "DescribeNullList"), "[]");

    MonoBehaviour* copy = MakeProbe("LayoutProbe");
    ASSERT_TRUE(Read(*copy, bytes));
    // The source list had room for 8, but its copy has a capacity of 3: the spare room is not
    // stored. The null string, array and list all come back empty rather than null.
    EXPECT_EQ(Describe(*copy), "three=[1, 2, 3] list=[4, 5, 6] capacity=3 nullText=\"\" nullArray=[] nullList=[] "
                               "texts=[\"\", \"\", \"ab\"] five=[True, False, True, True, False] "
                               "matrix=(0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15)");
}

// The tree is made from the probe's class without filling it, so the nodes below must be there
// even for empty arrays and null references.
TEST_F(ScriptFieldTransferTest, TypeTreeDescribesTheScriptFields)
{
    MonoBehaviour* probe = MakeProbe("FieldProbe");
    TypeTree tree;
    GenerateTypeTreeOfObject(*probe, tree);
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");

    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // Stops the test if there are fewer names than the six-element range taken next.
    ASSERT_GE(names.size(), 6u);
    // The native fields, then the base script class's field first.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "baseValue", "flag"}));

    // The two alignment flags are masked out of the table comparison, so the table holds the
    // remaining bits exactly; a few nodes are checked for alignment after the loop.
    constexpr TransferMetaFlags kAlignFlags = kMetaFlagAlignBytes | kMetaFlagAnyChildUsesAlignBytes;
    struct NodeCase
    {
        const char* path;
        const char* type;
        TransferMetaFlags flags;
    };
    // Paths are dotted child names. An array's elements sit below it as "Array.data", so
    // "pointArray.Array.data.label" is the label field of an element of pointArray.
    const NodeCase cases[] = {
        {"m_Script", "PPtr<MonoScript>", 0x22},
        {"m_Name", "string", 0x1},
        {"flag", "UInt8", 0x900},
        {"small", "UInt8", 0x900},
        {"byteKind", "UInt8", 0x800},
        {"number", "int", 0x800},
        {"precise", "double", 0x800},
        {"text", "string", 0x800},
        {"v2", "Vector2f", 0x800},
        {"v3", "Vector3f", 0x2800},
        {"rotation", "Quaternionf", 0x2800},
        {"rect", "Rectf", 0x800},
        {"matrix", "Matrix4x4f", 0x800},
        {"tint", "ColorRGBA", 0x2800},
        {"tint.r", "float", 0x2801},
        {"mask", "BitField", 0x800},
        {"mask.m_Bits", "UInt32", 0x801},
        {"target", "PPtr<$GameObject>", 0x800},
        {"target.m_PathID", "SInt32", 0x801},
        {"other", "PPtr<$FieldProbe>", 0x800},
        {"point", "FieldPoint", 0x800},
        {"point.owner", "PPtr<$GameObject>", 0x800},
        {"numbers", "vector", 0x800},
        {"numbers.Array.data", "int", 0x800},
        {"numberList", "vector", 0x800},
        {"flags", "vector", 0x900},
        {"flags.Array.data", "UInt8", 0x900},
        {"bytes", "vector", 0x800},
        {"byteKinds.Array.data", "UInt8", 0x800},
        {"intKinds.Array.data", "int", 0x800},
        {"texts.Array.data", "string", 0x800},
        {"matrices.Array.data", "Matrix4x4f", 0x800},
        {"masks.Array.data", "BitField", 0x800},
        {"targets.Array.data", "PPtr<$GameObject>", 0x800},
        {"others.Array.data", "PPtr<$FieldProbe>", 0x800},
        {"pointArray", "FieldPoint", 0x800},
        {"pointArray.Array.data", "Generic Mono", 0x800},
        {"pointArray.Array.data.label", "string", 0x800},
        {"pointList.Array.data.owner", "PPtr<$GameObject>", 0x800},
    };
    for (const NodeCase& node : cases)
    {
        const TypeTree* found = TypeTree::FindByPath(tree, node.path);
        // A missing node ends the test, because the next two checks read through the pointer.
        ASSERT_NE(found, nullptr) << node.path;
        EXPECT_EQ(found->m_Type, node.type) << node.path;
        EXPECT_EQ(found->m_MetaFlag & ~kAlignFlags, node.flags) << node.path;
    }
    // One-byte fields and byte arrays are followed by an alignment; rectangles and masks have version 2.
    EXPECT_NE(TypeTree::FindByPath(tree, "flag")->m_MetaFlag & kMetaFlagAlignBytes, 0u);
    EXPECT_NE(TypeTree::FindByPath(tree, "bytes")->m_MetaFlag & kMetaFlagAnyChildUsesAlignBytes, 0u);
    EXPECT_EQ(TypeTree::FindByPath(tree, "rect")->m_Version, 2);
    EXPECT_EQ(TypeTree::FindByPath(tree, "mask")->m_Version, 2);
}

TEST_F(ScriptFieldTransferTest, OnlySelectedFieldsAreStored)
{
    MonoBehaviour* selection = MakeProbe("SelectionProbe");
    MonoBehaviour* privateFields = MakeProbe("PrivateFieldsProbe");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // Every script's tree starts with the four native fields m_GameObject, m_Enabled, m_Script and
    // m_Name; skipping them leaves the fields the script itself contributes.
    auto scriptFieldNames = [](MonoBehaviour& behaviour) {
        TypeTree tree;
        GenerateTypeTreeOfObject(behaviour, tree);
        std::vector<std::string> names;
        for (const TypeTree& child : tree.m_Children)
            names.push_back(child.m_Name);
        return std::vector<std::string>(names.begin() + 4, names.end());
    };
    EXPECT_EQ(scriptFieldNames(*selection), (std::vector<std::string>{"before", "shown", "after", "selfPoint"}));
    EXPECT_EQ(scriptFieldNames(*privateFields), (std::vector<std::string>{"secret", "guarded", "inner"}));
    // The four stored fields fill 16 bytes. A field stored by mistake would make the data longer
    // even if the type tree left it out.
    EXPECT_EQ(ScriptPart(Write(*selection)).size(), 16u);
    EXPECT_EQ(ScriptPart(Write(*privateFields)), StoredBytes().Int32(5).Int32(6).Int32(7).Get());

    TypeTree tree;
    GenerateTypeTreeOfObject(*selection, tree);
    const TypeTree* selfPoint = TypeTree::FindByPath(tree, "selfPoint");
    ASSERT_NE(selfPoint, nullptr);
    // The nested object contributes its id alone, so that is the sole child of the node.
    ASSERT_EQ(selfPoint->m_Children.size(), 1u);
    EXPECT_EQ(selfPoint->m_Children.front().m_Name, "id");

    // A short-based enum is named on every walk (three type trees and one write here) and skipped.
    size_t unsupported = 0;
    for (const std::string& message : log.GetMessages())
    {
        EXPECT_TRUE(message == "Unsupported enum type: shortKind" || message == "Unsupported enum type: shortKinds")
            << message;
        ++unsupported;
    }
    // SelectionProbe is walked three times here, by two type trees and one write. Each walk names
    // both fields, which makes 3 x 2 = 6 messages.
    EXPECT_EQ(unsupported, 6u);
}

// Two classes hold each other, so the walk would not end by itself. The depth limit is checked in
// the written bytes, the type tree, the objects created on the way and a read into a fresh probe.
TEST_F(ScriptFieldTransferTest, NestingThatRefersBackStopsAtDepthEight)
{
    MonoBehaviour* probe = MakeProbe("ChainProbe");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // Writing changes the probe as well: the checks below depend on this call having created the
    // nested objects.
    const std::vector<uint8_t> bytes = Write(*probe);
    // Writing fills the null nested fields down to the deepest walked object.
    EXPECT_EQ(CallIntOnScript(*probe, "Depth"), 8);
    // Every walked level stores its int; the deepest stops at its nested field.
    EXPECT_EQ(ScriptPart(bytes).size(), 8u * 4u);

    TypeTree tree;
    GenerateTypeTreeOfObject(*probe, tree);
    // The path has eight names, one for each level from chain down. Its last node has one child,
    // the int named b; the nested field a, which the levels above it have, is left out.
    const TypeTree* deepest = TypeTree::FindByPath(tree, "chain.b.a.b.a.b.a.b");
    ASSERT_NE(deepest, nullptr);
    ASSERT_EQ(deepest->m_Children.size(), 1u);
    EXPECT_EQ(deepest->m_Children.front().m_Name, "b");

    MonoBehaviour* copy = MakeProbe("ChainProbe");
    EXPECT_TRUE(Read(*copy, bytes));
    // The fresh probe reaches the same depth after reading, so both directions stop at the same
    // level.
    EXPECT_EQ(CallIntOnScript(*copy, "Depth"), 8);
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(ScriptFieldTransferTest, NestedArraysAreReusedWhenTheLengthMatchesAndNullSlotsFilled)
{
    // Arguments of value type are passed by address, so these locals have to stay alive through
    // the calls that use the arrays below.
    int32_t two = 2;
    int32_t three = 3;
    MonoBoolean full = 0;
    MonoBoolean withNull = 1;
    void* fillTwo[] = {&two, &full};
    void* fillThree[] = {&three, &full};
    void* fillTwoWithNull[] = {&two, &withNull};

    MonoBehaviour* source = MakeProbe("ReuseProbe");
    CallOnScript(*source, "Fill", fillTwo, 2);
    const std::vector<uint8_t> bytes = Write(*source);

    MonoBehaviour* same = MakeProbe("ReuseProbe");
    // The array is filled to the stored length of 2 before reading, and Remember keeps its objects
    // so that Compare can tell reuse from replacement.
    CallOnScript(*same, "Fill", fillTwo, 2);
    CallOnScript(*same, "Remember");
    ASSERT_TRUE(Read(*same, bytes));
    EXPECT_EQ(CallStringOnScript(*same, "Compare"), "same");
    EXPECT_EQ(Points(*same), Points(*source));

    MonoBehaviour* longer = MakeProbe("ReuseProbe");
    // Three elements don't match the stored two, so reading has to make a new array with new
    // elements instead of shortening the old one.
    CallOnScript(*longer, "Fill", fillThree, 2);
    CallOnScript(*longer, "Remember");
    ASSERT_TRUE(Read(*longer, bytes));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(CallStringOnScript(*longer, "Compare").rfind("new array", 0), 0u);
    EXPECT_TRUE(CallBoolOnScript(*longer, "AllElementsNew"));
    EXPECT_EQ(Points(*longer), Points(*source));

    // A null slot holds a new object after reading, writing and remapping alike.
    const char* kMadeSlot = "[(0 \"made\" <null>), (1 \"r1\" <null>)]";
    MonoBehaviour* read = MakeProbe("ReuseProbe");
    CallOnScript(*read, "Fill", fillTwoWithNull, 2);
    ASSERT_TRUE(Read(*read, bytes));
    // The stored values overwrite those of the newly made object, so nothing of "made" is left
    // after reading.
    EXPECT_EQ(Points(*read), Points(*source));
    MonoBehaviour* written = MakeProbe("ReuseProbe");
    CallOnScript(*written, "Fill", fillTwoWithNull, 2);
    // Called for its effect on the probe; the bytes themselves are of no interest here.
    Write(*written);
    EXPECT_EQ(Points(*written), kMadeSlot);
    MonoBehaviour* remapped = MakeProbe("ReuseProbe");
    CallOnScript(*remapped, "Fill", fillTwoWithNull, 2);
    MappingFunctor functor;
    // Even without write-back and with an empty mapping, the walk puts an object into the null
    // slot.
    Remap(*remapped, functor, false);
    EXPECT_EQ(Points(*remapped), kMadeSlot);
}

// Checks the class of a reference on two ways in: stored data that names the wrong object, and a
// remap that leads to one.
TEST_F(ScriptFieldTransferTest, ReferenceOfAnotherClassIsStoredAsNullWithAWarning)
{
    GameObject* holder = MakeTarget("holder");
    TextAsset* text = MakeTextAsset("notes");
    MonoBehaviour* probe = MakeProbe("ReuseProbe");
    const std::vector<uint8_t> empty = Write(*probe);
    // points (count 0), anything, asset, targets: the data names the game object for both references.
    std::vector<uint8_t> bytes = empty;
    // After the 24 native bytes come the points count (4 bytes) and the two references of 8 bytes
    // each, so anything starts at 24 + 4 = 28 and asset at 24 + 12 = 36. The instance ID is the
    // first int of a reference.
    PutInt32(bytes, kNativeFieldBytes + 4, holder->GetInstanceID());
    PutInt32(bytes, kNativeFieldBytes + 12, holder->GetInstanceID());

    MonoBehaviour* copy = MakeProbe("ReuseProbe");
    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        // The read still consumes all the data: a refused reference takes up its eight bytes like
        // any other, so the fields after it are not shifted.
        ASSERT_TRUE(Read(*copy, bytes));
        EXPECT_EQ(Describe(*copy), "[] anything=holder asset=<null> targets=[]");
        ASSERT_EQ(log.GetMessages().size(), 1u);
        EXPECT_EQ(log.GetMessages()[0],
                  "The object referenced by script field 'asset' is a GameObject, not a TextAsset; the field is set "
                  "to null.");
    }

    void* arguments[] = {Managed(text), Managed(text), Managed(holder)};
    CallOnScript(*copy, "SetReferences", arguments, 3);
    MappingFunctor functor;
    // The mapping swaps the two objects. The field anything accepts either and follows to the game
    // object; asset would get a game object and the targets element a text asset, so both become
    // null, with one message each.
    functor.map[text->GetInstanceID()] = holder->GetInstanceID();
    functor.map[holder->GetInstanceID()] = text->GetInstanceID();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Remap(*copy, functor, true);
    EXPECT_EQ(Describe(*copy), "[] anything=holder asset=<null> targets=[<null>]");
    EXPECT_EQ(log.GetMessages().size(), 2u);
}

// Each case replaces one stored count in otherwise good data and checks that it is reported, and
// that the field it belongs to, or the fields before it, read as expected.
TEST_F(ScriptFieldTransferTest, CountsThatCannotFitTheDataAreRefused)
{
    int32_t one = 1;
    MonoBoolean full = 0;
    void* fillOne[] = {&one, &full};
    MonoBehaviour* layout = MakeProbe("LayoutProbe");
    CallOnScript(*layout, "Fill");
    const std::vector<uint8_t> layoutBytes = Write(*layout);
    MonoBehaviour* reuse = MakeProbe("ReuseProbe");
    CallOnScript(*reuse, "Fill", fillOne, 2);
    const std::vector<uint8_t> reuseBytes = Write(*reuse);

    struct CountCase
    {
        const char* name;
        const char* className;
        size_t offset;
        int32_t count;
        const char* describedStart;
    };
    // In LayoutProbe two aligned bools and the aligned enum take 12 bytes, so the int array's
    // count is at 12. Past it lie 16 bytes of array, 16 of list, 12 of bools and the 4-byte count
    // of texts, which puts the first string's length at 60.
    const CountCase cases[] = {
        {"huge int array", "LayoutProbe", 12, 0x7FFFFFFF, "three=[] "},
        {"negative int array", "LayoutProbe", 12, -3, "three=[] "},
        {"huge string length", "LayoutProbe", 12 + 16 + 16 + 12 + 4, 0x40000000, "three=[1, 2, 3] list=[4, 5, 6]"},
        {"huge nested array", "ReuseProbe", 0, 0x20000000, "[] "},
    };
    for (const CountCase& test : cases)
    {
        // Each case starts from a fresh copy of the good bytes, so one damaged count doesn't carry
        // over to the next.
        std::vector<uint8_t> bytes = std::string(test.className) == "LayoutProbe" ? layoutBytes : reuseBytes;
        PutInt32(bytes, kNativeFieldBytes + test.offset, test.count);
        MonoBehaviour* copy = MakeProbe(test.className);
        // Later reads inside the current block go on with the bytes after the refused count.
        TestLogRecorder log;
        // The answer is ignored, because after a refused count the read need not end at the end of
        // the data.
        Read(*copy, bytes);
        // At least one message is asked for, not exactly one, since the fields read afterwards may
        // be found damaged too.
        EXPECT_GE(log.CountContaining("is corrupted"), 1u) << test.name;
        EXPECT_EQ(Describe(*copy).rfind(test.describedStart, 0), 0u) << test.name << ": " << Describe(*copy);
    }
}
// Data cut short at every length, and data with bytes flipped, read without harm. A read
// that loses the script reference drops the instance; one that keeps it leaves the instance
// usable, whatever the read made of its fields.
TEST_F(ScriptFieldTransferTest, TruncatedOrScrambledDataReadsWithoutHarm)
{
    GameObject* target = MakeTarget("alpha");
    MonoBehaviour* other = MakeProbe("FieldProbe", "other");
    const std::vector<uint8_t> bytes = Write(*MakeFilledFieldProbe(*target, *other));
    TestLogRecorder log;
    // Each probe is destroyed right after use, so hundreds of them don't pile up. Their IDs stay
    // in the tracked list and are looked up again at TearDown.
    auto readInto = [this](const std::vector<uint8_t>& data) {
        MonoBehaviour* copy = MakeProbe("FieldProbe");
        Read(*copy, data);
        // Damage to the script reference may leave no instance, and that is accepted. Otherwise
        // Describe goes through the fields, which shows that they can still be used.
        if (copy->GetInstance() != nullptr)
        {
            EXPECT_FALSE(Describe(*copy).empty());
        }
        DestroyObjectNow(copy);
    };
    // Cuts the data at 0, 1, 2 and so on up to one byte short of complete, so the end falls inside
    // every field once.
    for (size_t length = 0; length < bytes.size(); ++length)
        readInto(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
    // A fixed start value makes the sequence, and with it the damage in each round, the same on
    // every run.
    uint32_t state = 12345;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> scrambled = bytes;
        for (int flip = 0; flip < 3; ++flip)
        {
            // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
            state = state * 1664525u + 1013904223u;
            // The bits above the lowest eight choose the byte and the top eight give the mask.
            // Setting the mask's lowest bit keeps it from being 0, so each flip changes the byte
            // it hits.
            scrambled[(state >> 8) % scrambled.size()] ^= static_cast<uint8_t>((state >> 24) | 1u);
        }
        readInto(scrambled);
    }
    // The recorder covers all the reads above. Many kinds of damage just give other values without
    // a message, so one report among them is enough.
    EXPECT_GT(log.CountContaining("is corrupted"), 0u);
}
} // namespace
