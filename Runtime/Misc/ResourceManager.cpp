// The resource manager's container and field list, and the table of built-in resources.
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Finds assets by name in two separate ways. ResourceManager answers ranges from a serialized
// container keyed by path, while BuiltinResourceManager serves the fixed table below. Registration
// walks that table, obtains an instance ID for each row from the persistent manager and files it
// in m_Resources under the row's name; GetResource later selects by class and dereferences the ID.
// RegisterBuiltinResources therefore has to run before GetResource can find the table's entries,
// whereas FindBuiltinLocalID reads the table directly and needs no registration. Names may repeat,
// so both lookups also take a class.
struct BuiltinResourceEntry
{
    // Identifies the object inside the resource file and is combined with that file's path to get
    // an instance ID. It must be unique in the table, since RegisterFileID reports repeats, and
    // must not be 0, which FindBuiltinLocalID uses for "not found".
    int32_t localID;
    const char* name;
    // Compared as text by FindBuiltinLocalID, but turned into a class ID at registration, so it
    // has to be spelled exactly like the engine's class name.
    const char* className;
};

// In registration order: one name ("Arial.ttf") stands for a material, a font and a texture,
// which lookups tell apart by class.
constexpr BuiltinResourceEntry kBuiltinResources[] = {
    {6, "Normal-VertexLit.shader", "Shader"},
    {1, "Normal-DiffuseFast.shader", "Shader"},
    {7, "Normal-Diffuse.shader", "Shader"},
    {2, "Normal-Bumped.shader", "Shader"},
    {3, "Normal-Glossy.shader", "Shader"},
    {4, "Normal-BumpSpec.shader", "Shader"},
    {5, "Normal-DiffuseDetail.shader", "Shader"},
    {14, "Illumin-VertexLit.shader", "Shader"},
    {10, "Illumin-Diffuse.shader", "Shader"},
    {11, "Illumin-Bumped.shader", "Shader"},
    {12, "Illumin-Glossy.shader", "Shader"},
    {13, "Illumin-BumpSpec.shader", "Shader"},
    {24, "Reflect-VertexLit.shader", "Shader"},
    {25, "Reflect-BumpNolight.shader", "Shader"},
    {20, "Reflect-Diffuse.shader", "Shader"},
    {21, "Reflect-Bumped.shader", "Shader"},
    {26, "Reflect-BumpVertexLit.shader", "Shader"},
    {22, "Reflect-Glossy.shader", "Shader"},
    {23, "Reflect-BumpSpec.shader", "Shader"},
    {34, "Alpha-VertexLit.shader", "Shader"},
    {30, "Alpha-Diffuse.shader", "Shader"},
    {31, "Alpha-Bumped.shader", "Shader"},
    {32, "Alpha-Glossy.shader", "Shader"},
    {33, "Alpha-BumpSpec.shader", "Shader"},
    {50, "AlphaTest-VertexLit.shader", "Shader"},
    {51, "AlphaTest-Diffuse.shader", "Shader"},
    {52, "AlphaTest-Bumped.shader", "Shader"},
    {53, "AlphaTest-Glossy.shader", "Shader"},
    {54, "AlphaTest-BumpSpec.shader", "Shader"},
    {8, "Normal-Parallax.shader", "Shader"},
    {9, "Normal-ParallaxSpec.shader", "Shader"},
    {15, "Illumin-Parallax.shader", "Shader"},
    {16, "Illumin-ParallaxSpec.shader", "Shader"},
    {27, "Reflect-Parallax.shader", "Shader"},
    {28, "Reflect-ParallaxSpec.shader", "Shader"},
    {35, "Alpha-Parallax.shader", "Shader"},
    {36, "Alpha-ParallaxSpec.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {100, "Decal.shader", "Shader"},
    {101, "Flare.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {103, "skybox cubed.shader", "Shader"},
    {104, "skybox.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {200, "Particle Add.shader", "Shader"},
    {201, "Particle AddMultiply.shader", "Shader"},
    {202, "Particle AddSmooth.shader", "Shader"},
    {203, "Particle Alpha Blend.shader", "Shader"},
    {205, "Particle Multiply.shader", "Shader"},
    {206, "Particle MultiplyDouble.shader", "Shader"},
    {207, "Particle Premultiply Blend.shader", "Shader"},
    {208, "Particle VertexLit Blended.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10300, "Default-Particle.psd", "Texture2D"},
    {10301, "Default-Particle.mat", "Material"},
    {10302, "Default-Diffuse.mat", "Material"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
    {13003, "GraphBehaviour", "MonoScript"},
    {13004, "TriggerDummy", "MonoScript"},
};
} // namespace

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    // The base class's fields go first. The same function serves every transfer type, so the field
    // order here is shared by all of them.
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // The path is lowered but the keys are not, so entries are found only if the container holds
    // them in lower case: "UI/Logo" looks for "ui/logo". An unknown path gives an empty range,
    // with both iterators equal.
    return m_Container.equal_range(ToLowerCopy(path));
}

ResourceManager& GetResourceManager()
{
    // The context must already hold a ResourceManager in this slot, as both the dereference and
    // the cast rely on it.
    return static_cast<ResourceManager&>(*GetManagerFromContext(ManagerContext::kResourceManager));
}

void BuiltinResourceManager::RegisterBuiltinResources()
{
    // Set before the loop because each registration builds its instance ID from this path; it also
    // replaces a path set earlier.
    m_ResourcePath = kResourcePath;
    // Meant to run once: a second pass would report each ID as registered twice and still add a
    // second entry for it.
    for (const BuiltinResourceEntry& entry : kBuiltinResources)
        RegisterResource(entry.localID, entry.name, entry.className);
}

int32_t BuiltinResourceManager::FindBuiltinLocalID(const std::string& name, const std::string& className)
{
    for (const BuiltinResourceEntry& entry : kBuiltinResources)
    {
        // Both texts must match exactly, including case: "Arial.ttf" with "Font" gives 10102, with
        // "Material" 10100. Unlike in GetResource, naming a base class does not match.
        if (name == entry.name && className == entry.className)
            return entry.localID;
    }
    // No row uses ID 0, so callers can tell this answer from a real entry.
    return 0;
}

void BuiltinResourceManager::RegisterFileID(int32_t localID, const char* name)
{
    // The insertion fails when the ID is already in the set. That is only reported;
    // RegisterResource carries on and adds the entry anyway.
    if (!m_RegisteredLocalIDs.insert(localID).second)
        ErrorString(FormatToString("File ID %d is registered twice (%s)", localID, name));
}

void BuiltinResourceManager::RegisterResource(int32_t localID, const char* name, const char* className)
{
    // Lets a single resource be registered without RegisterBuiltinResources having run; a path
    // already set is kept.
    if (m_ResourcePath.empty())
        m_ResourcePath = kResourcePath;
    RegisterFileID(localID, name);
    Resource resource;
    resource.classID = ClassNameToClassID(className);
    resource.localID = localID;
    // Only the instance ID is stored; GetResource turns it into an object when someone asks. The
    // path must be set by now, as the ID depends on it.
    resource.instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(m_ResourcePath, localID);
    // A multimap inserts after the entries of an equal key.
    m_Resources.emplace(name, resource);
}

Object* BuiltinResourceManager::GetResource(int32_t classID, const std::string& name)
{
    // The name is looked up as given, without the lowering that GetPathRange does. An unknown name
    // gives an empty range, so the loop is skipped and null is returned without an error.
    auto [begin, end] = m_Resources.equal_range(name);
    for (auto it = begin; it != end; ++it)
    {
        const Resource& resource = it->second;
        // The registered class may be the requested one or derive from it. A request for the font
        // "Arial.ttf" passes over the material, which was registered first, and stops at the font.
        if (!Object::IsDerivedFromClassID(resource.classID, classID))
            continue;
        Object* object = PPtrDereference(resource.instanceID);
        // The object's own class is checked as well, because the registered class comes from the
        // table and not from the object that was actually obtained.
        if (object != nullptr && object->IsDerivedFrom(classID))
            return object;
        // Reached when a suitable entry gave no object or one of another class. The search goes
        // on, so a later entry of the same name can still answer, and each failed candidate is
        // reported separately.
        ErrorString("The resource " + name + " could not be loaded from the resource file!");
    }
    // Null means either that nothing matched, which is silent, or that every match failed, which
    // has been reported above.
    return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Constructed on the first call and shared from then on; it holds no resources until they are
    // registered.
    static BuiltinResourceManager manager;
    return manager;
}
