// The file test classes' field lists and awake logs, their registration, the persistent
// manager fixture and the byte-by-byte file builder.
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Threads/Thread.h"

#include <cstring>

// Gives the serialization tests objects whose awakes can be watched and steered, and files whose
// bytes can be chosen one by one. PostLoadAwake of each test class appends to one shared log, and
// static settings on FileTestAsset add a side effect to an awake or stall a thread. The fixture
// points the data folder at a scratch folder before it makes a manager, and clears the log and
// most of those settings between tests. On the file side, ObjectBytes makes an object's content,
// AddObject places it, and Build puts header, object data and metadata together.
std::vector<AwakeLogEntry>& GetAwakeLog()
{
    static std::vector<AwakeLogEntry> log;
    return log;
}

FileTestAsset::LinkRead FileTestAsset::s_ReadLinkOnThreadAwake = FileTestAsset::LinkRead::kNone;
int32_t FileTestAsset::s_DestroyerID = 0;
int32_t FileTestAsset::s_DestroyOnAwake = 0;
std::function<void()> FileTestAsset::s_OnAwake;

// The ID is atomic because one thread polls it in ThreadAwake while another changes it.
std::atomic<int32_t>& FileTestAsset::ThreadAwakeBlockedID()
{
    static std::atomic<int32_t> blocked{0};
    return blocked;
}

// AssetBytes writes these four fields by hand in the same order, so a field added, moved or
// retyped here needs the same change there.
template <class TransferFunction> void FileTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Name);
    TRANSFER(m_Link);
    TRANSFER(m_Links);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(FileTestAsset)

void FileTestAsset::PostLoadAwake(AwakeFromLoadMode mode)
{
    // Logged before the side effects below, so an awake that they set off comes later in the log
    // than this one.
    GetAwakeLog().push_back(AwakeLogEntry{GetInstanceID(), mode, Thread::CurrentThreadIsMainThread()});
    // A destroyer ID of 0 means that no object is to be destroyed.
    if (s_DestroyerID != 0 && s_DestroyerID == GetInstanceID())
        DestroyObjectNow(InstanceIDToObject(s_DestroyOnAwake));
    // Calling an empty std::function throws, hence the test.
    if (s_OnAwake)
        s_OnAwake();
}

void FileTestAsset::ThreadAwake()
{
    ++m_ThreadAwakeCount;
    m_ThreadAwakeOnMainThread = Thread::CurrentThreadIsMainThread();
    // The thread-safe lookup is skipped for a link whose ID is 0, and the result then keeps its
    // earlier value; the dereference below runs for such a link too.
    if (s_ReadLinkOnThreadAwake == LinkRead::kThreadSafe && m_Link.GetInstanceID() != 0)
        m_LinkReadOnThreadAwake = InstanceIDToObjectThreadSafe(m_Link.GetInstanceID());
    else if (s_ReadLinkOnThreadAwake == LinkRead::kDereference)
        m_LinkReadOnThreadAwake = m_Link.Dereference();
    // Loads the ID afresh on each turn, so storing any other ID lets the object go on within about
    // one sleep. The store has to come from another thread, since this one stays in the loop.
    while (ThreadAwakeBlockedID().load() == GetInstanceID())
        Thread::Sleep(0.001);
}

template <class TransferFunction> void FileTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Speed);
    TRANSFER(m_Target);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(FileTestComponent)

void FileTestComponent::PostLoadAwake(AwakeFromLoadMode mode)
{
    GetAwakeLog().push_back(AwakeLogEntry{GetInstanceID(), mode, Thread::CurrentThreadIsMainThread()});
}

void RegisterFileTestClasses()
{
    static bool done = false;
    // Each fixture calls this in its set-up, so later calls must return without registering again.
    if (done)
        return;
    done = true;
    RegisterClassCallbacksOf<FileTestAsset>();
    RegisterClassCallbacksOf<FileTestComponent>();
    RegisterClassCallbacksOf<FileTestRigidbodyStandIn>();
    RegisterClassCallbacksOf<FileTestScriptStandIn>();
    // Runs every registration again (entering a class twice does nothing) and rebuilds the
    // derived-class matrix with the new classes in it.
    InitializeAllClasses();
}

void DestroyFileTestObjects()
{
    std::vector<Object*> objects;
    Object::GetInstanceIDMap().ForEach([&](int32_t, Object* object) {
        if (dynamic_cast<FileTestAsset*>(object) != nullptr || dynamic_cast<FileTestComponent*>(object) != nullptr ||
            dynamic_cast<ResourceManager*>(object) != nullptr)
            objects.push_back(object);
    });
    for (Object* object : objects)
        DestroyObjectNow(object);
}

void PersistentManagerTest::SetUp()
{
    RegisterFileTestClasses();
    GetAwakeLog().clear();
    // The old path has to be saved before the next line replaces it, as TearDown puts it back.
    m_SavedDataFolder = GetDataFolderPath();
    SetDataFolderPath(m_Folder.Path());
    m_Manager = std::make_unique<PathNamePersistentManager>(2);
}

void PersistentManagerTest::TearDown()
{
    DestroyFileTestObjects();
    m_Manager.reset();
    SetDataFolderPath(m_SavedDataFolder);
    // These statics outlive the fixture; left set, they would act on awakes in the next test.
    FileTestAsset::s_DestroyerID = 0;
    FileTestAsset::s_DestroyOnAwake = 0;
    FileTestAsset::s_OnAwake = nullptr;
}

void PersistentManagerTest::RestartManager()
{
    DestroyFileTestObjects();
    // The old manager is destroyed before the new one is made. The assignment alone would
    // construct the second while the first was still alive. The scratch folder is kept, so files
    // written before the restart are there for the new manager.
    m_Manager.reset();
    m_Manager = std::make_unique<PathNamePersistentManager>(2);
    GetAwakeLog().clear();
}

Object* PersistentManagerTest::LoadFileObject(const std::string& pathName, int32_t localID)
{
    return PPtrDereference(m_Manager->GetInstanceIDFromPathAndFileID(pathName, localID));
}

// The returned reference points into the objects vector, so change the entry through it before the
// next call, which may move the vector's storage.
RawObjectEntry& RawFileBuilder::AddObject(int64_t localID, int16_t classID, const std::vector<uint8_t>& bytes)
{
    // Offsets count from the start of the file, and the 12 bytes are the header that Build puts in
    // front. The first object starts at 12 + 0, padded to 16; if it has 5 bytes, the data ends at
    // 21 and the second object starts at 24.
    size_t start = 12 + m_Data.size();
    while (start % 8 != 0)
    {
        m_Data.push_back(0);
        ++start;
    }
    m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
    RawObjectEntry entry;
    entry.localID = localID;
    entry.byteStart = static_cast<int32_t>(start);
    entry.byteSize = static_cast<int32_t>(bytes.size());
    entry.typeID = classID;
    entry.classID = classID;
    objects.push_back(entry);
    return objects.back();
}

namespace
{
class MetadataBytes
{
public:
    explicit MetadataBytes(bool bigEndian) : m_BigEndian(bigEndian) {}
    // Writes the low size bytes of the value in the chosen order. For 0x0102 in 2 bytes,
    // big-endian shifts by 8 and then 0, giving 01 02; little-endian gives 02 01.
    void UInt(uint64_t value, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
        {
            const size_t shift = 8 * (m_BigEndian ? size - 1 - i : i);
            m_Bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    void Int32(int32_t value) { UInt(static_cast<uint32_t>(value), 4); }
    void Text(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }
    std::vector<uint8_t>& Get() { return m_Bytes; }

private:
    bool m_BigEndian;
    std::vector<uint8_t> m_Bytes;
};

// Overwrites bytes in place, so the vector must already hold at + 4 of them.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}
} // namespace

std::vector<uint8_t> RawFileBuilder::BuildMetadata() const
{
    MetadataBytes out(bigEndian);
    // Only this byte follows byteOrderByte; the values after it follow bigEndian. A test can thus
    // announce one order and write the other.
    out.UInt(static_cast<uint8_t>(byteOrderByte >= 0 ? byteOrderByte : (bigEndian ? 1 : 0)), 1);
    if (formatVersion >= 7)
        out.Text(versionText);
    if (formatVersion >= 8)
        out.Int32(targetPlatform);
    out.Int32(typeTrees);
    if (formatVersion >= 7)
        out.Int32(longIDs);
    // An override changes the written count alone: with 2 objects and an override of 5, the file
    // says 5 and still lists 2. The external count works the same way.
    out.Int32(static_cast<int32_t>(objectCountOverride >= 0 ? objectCountOverride : int64_t(objects.size())));
    for (const RawObjectEntry& entry : objects)
    {
        // A 4-byte ID keeps only the low 32 bits. An entry takes 20 bytes with short IDs and 24
        // with long ones.
        out.UInt(static_cast<uint64_t>(entry.localID), longIDs != 0 ? 8 : 4);
        out.Int32(entry.byteStart);
        out.Int32(entry.byteSize);
        out.Int32(entry.typeID);
        out.UInt(static_cast<uint16_t>(entry.classID), 2);
        out.UInt(entry.destroyed, 2);
    }
    out.Int32(static_cast<int32_t>(externalCountOverride >= 0 ? externalCountOverride : int64_t(externals.size())));
    for (const RawExternalEntry& external : externals)
    {
        // Below version 5 an external is its path alone; version 5 adds the GUID and type, and
        // version 6 the text in front.
        if (formatVersion >= 6)
            out.Text(external.auxiliaryText);
        if (formatVersion >= 5)
        {
            for (uint32_t word : external.guid)
                out.UInt(word, 4);
            out.Int32(external.type);
        }
        out.Text(external.pathName);
    }
    if (formatVersion >= 5)
        out.Text(trailingText);
    return out.Get();
}

std::vector<uint8_t> RawFileBuilder::Build() const
{
    // Twelve zero bytes hold the header's place until both sizes are known. The object data must
    // follow them directly, or the byteStart values from AddObject would be wrong.
    std::vector<uint8_t> bytes(12, 0);
    bytes.insert(bytes.end(), m_Data.begin(), m_Data.end());
    const std::vector<uint8_t> metadata = BuildMetadata();
    bytes.insert(bytes.end(), metadata.begin(), metadata.end());
    const int64_t metadataSize = metadataSizeOverride >= 0 ? metadataSizeOverride : int64_t(metadata.size());
    const int64_t fileSize = fileSizeOverride >= 0 ? fileSizeOverride : int64_t(bytes.size());
    // The header is big-endian whatever bigEndian says, as that flag governs the metadata only.
    // With 12 bytes of object data and 30 of metadata, it holds 30, 54 and the version.
    PutBigEndian32(bytes, 0, static_cast<uint32_t>(metadataSize));
    PutBigEndian32(bytes, 4, static_cast<uint32_t>(fileSize));
    PutBigEndian32(bytes, 8, static_cast<uint32_t>(formatVersion));
    return bytes;
}

ObjectBytes& ObjectBytes::Int32(int32_t value)
{
    // Low byte first: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
}

ObjectBytes& ObjectBytes::Float(float value)
{
    // Copies the bit pattern instead of converting the number: 1.0f is stored as 0x3F800000, so
    // its bytes are 00 00 80 3F.
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return Int32(bits);
}

ObjectBytes& ObjectBytes::String(const std::string& text)
{
    Int32(static_cast<int32_t>(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    // Pads the whole buffer, which equals padding the string because the other writers add
    // multiples of 4. Five characters take 4 + 5 bytes and 3 zeros, 12 in all.
    while (m_Bytes.size() % 4 != 0)
        m_Bytes.push_back(0);
    return *this;
}

std::vector<uint8_t> AssetBytes(int32_t value, const std::string& name, std::pair<int32_t, int32_t> link,
                                const std::vector<std::pair<int32_t, int32_t>>& links)
{
    ObjectBytes bytes;
    // The link count precedes the links, so an empty list is stored as a single 0. With the name
    // "ab" and no links the result is 4 + 8 + 8 + 4 = 24 bytes.
    bytes.Int32(value).String(name).Reference(link.first, link.second).Int32(static_cast<int32_t>(links.size()));
    for (const auto& [fileID, pathID] : links)
        bytes.Reference(fileID, pathID);
    return bytes.Get();
}
