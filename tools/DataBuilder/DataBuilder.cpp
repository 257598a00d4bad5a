// The data builder: scenes of game objects with their components and script components from
// a JSON description, written with the engine's own writer.
#include "tools/DataBuilder/DataBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Export/ScriptBindingRegistration.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderScriptWriter.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/StringUtility.h"
#include "tools/DataBuilder/AnimationClipAssetBuilder.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/AudioClipAssetBuilder.h"
#include "tools/DataBuilder/ContentDescription.h"
#include "tools/DataBuilder/FontAssetBuilder.h"
#include "tools/DataBuilder/JsonFieldSetter.h"
#include "tools/DataBuilder/ProceduralMesh.h"
#include "tools/DataBuilder/RenderTextureAssetBuilder.h"
#include "tools/DataBuilder/ScriptFieldSetter.h"
#include "tools/DataBuilder/TextAssetBuilder.h"
#include "tools/DataBuilder/TextureAssetBuilder.h"

namespace
{
using Json = nlohmann::json;

constexpr const char* kDefaultScriptAssembly = "Assembly-CSharp.dll";

// Scene 0 is the first level inside "mainData"; scene n > 0 is "level<n - 1>".
std::string SceneFile(size_t scene)
{
    return scene == 0 ? DataFolderWriter::kMainData : FormatToString("level%d", static_cast<int>(scene - 1));
}

// The list under the key, read in place: the pending fields point into the description.
const Json& ListOf(const Json& description, const char* key)
{
    static const Json kEmpty = Json::array();
    const auto found = description.find(key);
    return found != description.end() && found->is_array() ? *found : kEmpty;
}

bool ReadVector(const Json& value, Vector3f& vector)
{
    if (!value.is_array() || value.size() != 3)
        return false;
    for (const Json& component : value)
    {
        if (!component.is_number())
            return false;
    }
    vector = Vector3f(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    return true;
}

// The local position, rotation (Euler angles in degrees) and scale the description gives;
// false with the name of a part that is not three numbers.
bool PlaceTransform(Transform& transform, const Json& description, std::string& failedPart)
{
    Vector3f value;
    for (const char* part : {"position", "rotation", "scale"})
    {
        if (!description.contains(part))
            continue;
        if (!ReadVector(description[part], value))
        {
            failedPart = part;
            return false;
        }
        if (part == std::string("position"))
            transform.SetLocalPosition(value);
        else if (part == std::string("rotation"))
            transform.SetLocalRotation(EulerToQuaternion(value * (kPI / 180.0f)));
        else
            transform.SetLocalScale(value);
    }
    return true;
}

bool UsesScripts(const Json& gameObjects)
{
    for (const Json& gameObject : gameObjects)
    {
        for (const Json& component : ListOf(gameObject, "components"))
        {
            if (component.contains("script"))
                return true;
        }
        if (UsesScripts(ListOf(gameObject, "children")))
            return true;
    }
    return false;
}

// A behaviour (a script, an animation, a light, ...) may be stored switched off: it still
// takes messages, but gets no per-frame calls until a script switches it on.
bool SetBehaviourEnabled(Component& component, const Json& enabled, std::string& error)
{
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr || !enabled.is_boolean())
    {
        error = behaviour == nullptr ? "field enabled: only a behaviour can be switched off"
                                     : "field enabled: true or false";
        return false;
    }
    behaviour->SetEnabled(enabled.get<bool>());
    return true;
}

std::string FileOf(const Json& description)
{
    return description.value(ContentDescription::kFileKey, std::string("the description"));
}

// Why no script class of the name was found in the assembly: the player runs scripts only
// from the manifest's assemblies, and never from entry 1 (entry 0 is the engine's).
std::string MissingScriptReason(const std::vector<std::string>& assemblies, const std::string& assembly)
{
    const auto found = std::find(assemblies.begin(), assemblies.end(), assembly);
    if (found == assemblies.end())
        return "the assembly " + assembly + " is not one of the manifest's \"assemblies\"";
    if (static_cast<size_t>(found - assemblies.begin()) == MonoManager::kNeverLoadedAssemblyIndex)
        return "the assembly " + assembly + " is entry 1 of the manifest's \"assemblies\", which is never loaded";
    return "no script class of that name in " + assembly;
}

// The slot of the global manager of the class name; -1 for a name that is none.
int GlobalManagerSlot(const std::string& className)
{
    for (int slot = 0; slot < ManagerContext::kFirstLevelManager; ++slot)
    {
        if (className == ManagerContext::GetManagerClassName(slot))
            return slot;
    }
    return -1;
}

// One build: the writer, the script manager and, once a scene needs them, the running
// scripts; and per scene or prefab what it makes by name (game objects by their name,
// components as "<game object>.<class>") with the field values, set once the whole scene or
// prefab exists so that fields may name objects described after them. Assets and prefabs
// are named for every scene.
class DataBuilder
{
public:
    DataBuilder(const Json& description, const AssetSources& sources, const std::string& managedFolder)
        : m_Description(description), m_Sources(sources), m_ManagedFolder(managedFolder), m_Scripts(m_Writer)
    {
    }
    ~DataBuilder();
    DataBuilder(const DataBuilder&) = delete;
    DataBuilder& operator=(const DataBuilder&) = delete;

    bool Build(std::string& error);

private:
    struct PendingFields
    {
        int32_t instanceID;
        const Json* fields;
        bool script;
        // "game object <name>: component <class>", for the error line.
        std::string where;
    };

    bool AddScriptManager(std::string& error);
    bool AddGlobalSettings(std::string& error);
    bool AddLevelSettings(const std::string& file, const Json& scene, std::string& error);
    bool AddAssets(std::string& error);
    bool AddPrefabs(std::string& error);
    Object* AddAsset(const Json& description, std::string& error);
    bool BuildAssetContent(Object& asset, const Json& description, std::string& error);
    bool BuildMesh(Mesh& mesh, const Json& description, std::string& error);
    bool BuildShader(Shader& shader, const Json& description, std::string& error);
    bool BuildFont(Font& font, const Json& description, std::string& error);
    bool AddMesh(const Json& description, std::string& error);
    bool SetMaterialProperties(Vorix::Material& material, const Json& description, std::string& error);
    bool SetMaterialTexture(Vorix::Material& material, const std::string& property, const Json& value,
                            std::string& error);
    bool SetRendererMaterials(Component& component, const Json& materials, std::string& error);
    int32_t Resolve(const std::string& name, int32_t classID = 0) const;
    bool IsAssetNameTaken(const std::string& name, int32_t classID) const;
    bool StartScripts(std::string& error);
    bool AddScenes(std::string& error);
    bool AddGameObjects(const std::string& file, const Json& gameObjects, std::string& error);
    bool AddGameObject(const std::string& file, const Json& description, Transform* parent, std::string& error);
    bool AddGameObjectParts(const std::string& file, GameObject& gameObject, const Json& description,
                            std::string& error);
    bool AddComponent(const std::string& file, GameObject& gameObject, const Json& description, std::string& error);
    Component* AddScriptComponent(const std::string& file, GameObject& gameObject, const Json& description,
                                  std::string& className);
    bool SetPendingFields(std::string& error);

    const Json& m_Description;
    const AssetSources& m_Sources;
    std::string m_ManagedFolder;
    DataFolderWriter m_Writer;
    DataFolderScriptWriter m_Scripts;
    MonoManager* m_ScriptManager = nullptr;
    bool m_ScriptsRunning = false;
    // Script assets by file and class.
    std::map<std::pair<std::string, std::string>, MonoScript*> m_ScriptAssets;
    // Assets and prefabs by name, for every scene; the objects of the scene or prefab being
    // made by name.
    std::multimap<std::string, int32_t> m_NamedAssets;
    std::map<std::string, int32_t> m_NamedObjects;
    std::vector<PendingFields> m_PendingFields;
};

DataBuilder::~DataBuilder()
{
    if (m_ScriptsRunning)
        GetManagerContext().m_Managers[ManagerContext::kMonoManager] = nullptr;
}

bool DataBuilder::Build(std::string& error)
{
    if (!AddScriptManager(error) || !AddAssets(error) || !AddPrefabs(error) || !AddScenes(error) ||
        !AddGlobalSettings(error))
        return false;
    m_Writer.AddGlobalManagers();
    if (!m_Writer.Write())
    {
        error = "the data files could not be written";
        return false;
    }
    return true;
}

// The global managers the manifest's "settings" give fields for; the script manager and the
// build settings the builder makes itself take their fields on top.
bool DataBuilder::AddGlobalSettings(std::string& error)
{
    const std::string file = FileOf(m_Description);
    const auto settings = m_Description.find("settings");
    if (settings == m_Description.end())
        return true;
    if (!settings->is_object())
    {
        error = file + ": \"settings\" is an object of manager classes";
        return false;
    }
    // The global managers live in the main data: they name shared assets and prefabs, never
    // the objects of the scene built last.
    m_NamedObjects.clear();
    const JsonFieldSetter fields([this](const std::string& name, int32_t classID) { return Resolve(name, classID); });
    for (const auto& [className, values] : settings->items())
    {
        const int slot = GlobalManagerSlot(className);
        if (slot < 0)
        {
            error = file + ": settings " + className + ": not a global manager class";
            return false;
        }
        const int32_t localID = slot + 1;
        Object* manager = InstanceIDToObject(m_Writer.InstanceIDAt(DataFolderWriter::kMainData, localID));
        if (manager == nullptr)
            manager = m_Writer.Create(StringToClassID(className), DataFolderWriter::kMainData, localID);
        if (manager == nullptr)
        {
            error = file + ": settings " + className + ": the manager could not be made";
            return false;
        }
        if (!fields.SetFields(*manager, values, error))
        {
            error = file + ": settings " + className + ": " + error;
            return false;
        }
    }
    return true;
}

// A scene's "settings" give fields of its level managers (render settings: fog, ambient light).
bool DataBuilder::AddLevelSettings(const std::string& file, const Json& scene, std::string& error)
{
    const auto settings = scene.find("settings");
    if (settings == scene.end())
        return true;
    if (!settings->is_object())
    {
        error = "\"settings\" is an object of manager classes";
        return false;
    }
    // The global managers live in the main data: they name shared assets and prefabs, never
    // the objects of the scene built last.
    m_NamedObjects.clear();
    const JsonFieldSetter fields([this](const std::string& name, int32_t classID) { return Resolve(name, classID); });
    for (const auto& [className, values] : settings->items())
    {
        const int32_t classID = StringToClassID(className);
        Object* manager = nullptr;
        for (int32_t localID = 1; manager == nullptr && m_Writer.InstanceIDAt(file, localID) != 0; ++localID)
        {
            Object* object = InstanceIDToObject(m_Writer.InstanceIDAt(file, localID));
            if (object != nullptr && classID > 0 && object->GetClassID() == classID &&
                object->IsDerivedFrom(ClassID::LevelGameManager))
                manager = object;
        }
        if (manager == nullptr)
        {
            error = "settings " + className + ": not a level manager class";
            return false;
        }
        if (!fields.SetFields(*manager, values, error))
        {
            error = "settings " + className + ": " + error;
            return false;
        }
    }
    return true;
}

bool DataBuilder::AddScriptManager(std::string& error)
{
    std::vector<std::string> names;
    for (const Json& name : ListOf(m_Description, "assemblies"))
    {
        if (!name.is_string())
        {
            error = "assembly names are strings";
            return false;
        }
        names.push_back(name.get<std::string>());
    }
    m_ScriptManager = m_Writer.Create<MonoManager>(DataFolderWriter::kMainData, ManagerContext::kMonoManager + 1);
    if (m_ScriptManager == nullptr)
    {
        error = "the script manager could not be made";
        return false;
    }
    m_ScriptManager->SetAssemblyNames(std::move(names));
    return true;
}

// Whether the object can stand for a field of the class: it is of the class, or a game
// object with a component of it (0: any class).
bool FitsClass(int32_t instanceID, int32_t classID)
{
    Object* object = InstanceIDToObject(instanceID);
    auto* gameObject = dynamic_pptr_cast<GameObject*>(object);
    return classID == 0 || object == nullptr || object->IsDerivedFrom(classID) ||
           (gameObject != nullptr && gameObject->FindComponentByClassID(classID) != nullptr);
}

// The scene's or prefab's objects first, then the assets and prefabs; with a class given, a
// name that several carry (a game object "Rock", the mesh "Rock" and the texture "Rock")
// gives the one that fits the class. A field of any class (a resource entry, a prefab to
// copy) takes the prefab of a name that assets share.
int32_t DataBuilder::Resolve(const std::string& name, int32_t classID) const
{
    int32_t first = 0;
    const auto object = m_NamedObjects.find(name);
    if (object != m_NamedObjects.end())
    {
        if (FitsClass(object->second, classID))
            return object->second;
        first = object->second;
    }
    const auto [begin, end] = m_NamedAssets.equal_range(name);
    if (classID == 0)
    {
        for (auto asset = begin; asset != end; ++asset)
        {
            if (dynamic_pptr_cast<GameObject*>(InstanceIDToObject(asset->second)) != nullptr)
                return asset->second;
        }
    }
    for (auto asset = begin; asset != end; ++asset)
    {
        if (FitsClass(asset->second, classID))
            return asset->second;
        if (first == 0)
            first = asset->second;
    }
    return first;
}

// Assets may share a name when their classes differ (a mesh and a texture "Rock").
bool DataBuilder::IsAssetNameTaken(const std::string& name, int32_t classID) const
{
    const auto [begin, end] = m_NamedAssets.equal_range(name);
    for (auto asset = begin; asset != end; ++asset)
    {
        const Object* object = InstanceIDToObject(asset->second);
        if (object == nullptr || object->GetClassID() == classID)
            return true;
    }
    return false;
}

// The shared assets: meshes by shape, shaders from their source files, materials with their
// shader and properties, and any other asset class with its fields.
bool DataBuilder::AddAssets(std::string& error)
{
    for (const Json& description : ListOf(m_Description, "assets"))
    {
        const std::string file = FileOf(description);
        const std::string name = description.is_object() ? description.value("name", std::string()) : std::string();
        if (name.empty())
        {
            error = file + ": an asset needs a name";
            return false;
        }
        const std::string className = description.value("class", std::string());
        if (IsAssetNameTaken(name, StringToClassID(className)))
        {
            error = file + ": asset " + name + ": the name is taken by another asset of its class";
            return false;
        }
        Object* asset = AddAsset(description, error);
        if (asset == nullptr)
        {
            if (error.empty())
                error = StringToClassID(className) > 0 ? "an asset of class " + className + " cannot be made"
                                                       : "field class: " + className + " is not an asset class";
            error = file + ": asset " + name + ": " + error;
            return false;
        }
        asset->SetName(name.c_str());
        m_NamedAssets.emplace(name, asset->GetInstanceID());
        const JsonFieldSetter fields(
            [this](const std::string& other, int32_t classID) { return Resolve(other, classID); });
        if (description.contains("fields") && !fields.SetFields(*asset, description["fields"], error))
        {
            error = file + ": asset " + name + ": " + error;
            return false;
        }
    }
    return true;
}

// Prefabs are game-object hierarchies stored with the shared assets, named like assets; a
// prefab's fields may name its own objects, assets and the prefabs listed before it.
bool DataBuilder::AddPrefabs(std::string& error)
{
    const std::string file = DataFolderWriter::kFirstSharedAssets;
    for (const Json& description : ListOf(m_Description, "prefabs"))
    {
        const std::string source = FileOf(description);
        const std::string name = description.is_object() ? description.value("name", std::string()) : std::string();
        if (IsAssetNameTaken(name, ClassID::GameObject))
        {
            error = source + ": prefab " + name + ": the name is taken by another prefab";
            return false;
        }
        if (!AddGameObjects(file, Json::array({description}), error))
        {
            error = source + ": prefab " + name + ": " + error;
            return false;
        }
        m_NamedAssets.emplace(name, m_NamedObjects[name]);
    }
    return true;
}

Object* DataBuilder::AddAsset(const Json& description, std::string& error)
{
    const std::string className = description.value("class", std::string());
    const int32_t classID = StringToClassID(className);
    Object* asset = classID > 0 ? m_Writer.Create(classID, DataFolderWriter::kFirstSharedAssets) : nullptr;
    if (asset == nullptr || !BuildAssetContent(*asset, description, error))
        return nullptr;
    return asset;
}

// The content of each asset kind that has more than its fields; other assets have only those.
bool DataBuilder::BuildAssetContent(Object& asset, const Json& description, std::string& error)
{
    if (auto* mesh = dynamic_pptr_cast<Mesh*>(&asset))
        return BuildMesh(*mesh, description, error);
    if (auto* shader = dynamic_pptr_cast<Shader*>(&asset))
        return BuildShader(*shader, description, error);
    if (auto* material = dynamic_pptr_cast<Vorix::Material*>(&asset))
        return SetMaterialProperties(*material, description, error);
    if (auto* clip = dynamic_pptr_cast<AnimationClip*>(&asset))
        return AnimationClipAssetBuilder::Build(
            *clip, description, m_Sources, [this](const std::string& name) { return Resolve(name); }, error);
    if (auto* sound = dynamic_pptr_cast<AudioClip*>(&asset))
        return AudioClipAssetBuilder::Build(*sound, description, m_Sources, error);
    if (auto* texture = dynamic_pptr_cast<Texture2D*>(&asset))
        return TextureAssetBuilder::Build(*texture, description, m_Sources, error);
    if (auto* font = dynamic_pptr_cast<Font*>(&asset))
        return BuildFont(*font, description, error);
    if (auto* renderTexture = dynamic_pptr_cast<RenderTexture*>(&asset))
        return RenderTextureAssetBuilder::Build(*renderTexture, description, m_Sources, error);
    if (asset.GetClassID() == ClassID::TextAsset)
        return TextAssetBuilder::Build(static_cast<TextAsset&>(asset), description, m_Sources, error);
    return true;
}

bool DataBuilder::BuildMesh(Mesh& mesh, const Json& description, std::string& error)
{
    Vector3f size = Vector3f::one;
    if (description.contains("size") && !ReadVector(description["size"], size))
    {
        error = "the size of a mesh is three numbers";
        return false;
    }
    ProceduralMesh shape;
    if (!ProceduralMesh::Make(description.value("shape", std::string()), size, shape) || !shape.FillMesh(mesh))
    {
        error = "the mesh shape " + description.value("shape", std::string()) + " is not known";
        return false;
    }
    return true;
}

bool DataBuilder::BuildShader(Shader& shader, const Json& description, std::string& error)
{
    std::string text;
    const std::string source = m_Sources.Find(description.value("source", std::string()));
    if (source.empty() || !ReadStringFromFile(text, source) || !shader.SetScript(text))
    {
        error = "the shader " + source + " could not be read and built";
        return false;
    }
    return true;
}

// The glyph texture and the material are assets of their own, named after the font.
bool DataBuilder::BuildFont(Font& font, const Json& description, std::string& error)
{
    const auto addAsset = [this](int32_t assetClassID, const std::string& assetName) {
        Object* made = m_Writer.Create(assetClassID, DataFolderWriter::kFirstSharedAssets);
        if (made != nullptr)
        {
            made->SetName(assetName.c_str());
            m_NamedAssets.emplace(assetName, made->GetInstanceID());
        }
        return made;
    };
    const auto resolve = [this](const std::string& other) { return Resolve(other); };
    return FontAssetBuilder::Build(font, description, resolve, addAsset, error);
}

bool DataBuilder::SetMaterialProperties(Vorix::Material& material, const Json& description, std::string& error)
{
    const std::string shaderName = description.value("shader", std::string());
    Shader* shader = dynamic_pptr_cast<Shader*>(InstanceIDToObject(Resolve(shaderName, ClassID::Shader)));
    if (shader == nullptr)
    {
        error = "field shader: " + shaderName + " is not a shader of the description";
        return false;
    }
    material.SetShader(shader);
    const Json colors = description.value("colors", Json::object());
    for (const auto& [property, value] : colors.items())
    {
        if (!value.is_array() || value.size() != 4 ||
            !std::all_of(value.begin(), value.end(), [](const Json& part) { return part.is_number(); }))
        {
            error = "field colors." + property + ": four numbers";
            return false;
        }
        material.SetColor(
            FastPropertyName(property.c_str()).index,
            ColorRGBAf(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()));
    }
    const Json floats = description.value("floats", Json::object());
    for (const auto& [property, value] : floats.items())
    {
        if (!value.is_number())
        {
            error = "field floats." + property + ": a number";
            return false;
        }
        material.SetFloat(FastPropertyName(property.c_str()).index, value.get<float>());
    }
    const Json textures = description.value("textures", Json::object());
    for (const auto& [property, value] : textures.items())
    {
        if (!SetMaterialTexture(material, property, value, error))
        {
            error = "field textures." + property + ": " + error;
            return false;
        }
    }
    return true;
}

// A material texture is a texture's name, or { "texture": name, "scale": [x, y], "offset": [x, y] }.
bool DataBuilder::SetMaterialTexture(Vorix::Material& material, const std::string& property, const Json& value,
                                     std::string& error)
{
    const Json& name = value.is_object() ? value.value("texture", Json()) : value;
    auto* texture = dynamic_pptr_cast<Texture*>(
        InstanceIDToObject(name.is_string() ? Resolve(name.get<std::string>(), ClassID::Texture) : 0));
    if (texture == nullptr)
    {
        error = "names no texture of the description";
        return false;
    }
    const int nameID = FastPropertyName(property.c_str()).index;
    material.SetTexture(nameID, texture);
    for (const char* part : {"scale", "offset"})
    {
        if (!value.is_object() || !value.contains(part))
            continue;
        const Json& pair = value[part];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number())
        {
            error = std::string(part) + " is two numbers";
            return false;
        }
        const Vector2f vector(pair[0].get<float>(), pair[1].get<float>());
        if (part == std::string("scale"))
            material.SetTextureScale(nameID, vector);
        else
            material.SetTextureOffset(nameID, vector);
    }
    return true;
}

// A renderer's materials are a list of asset names.
bool DataBuilder::SetRendererMaterials(Component& component, const Json& materials, std::string& error)
{
    auto* renderer = dynamic_pptr_cast<Renderer*>(&component);
    if (renderer == nullptr || !materials.is_array())
    {
        error = "only a renderer takes a list of materials";
        return false;
    }
    renderer->SetMaterialCount(static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
    {
        const std::string name = materials[i].is_string() ? materials[i].get<std::string>() : std::string();
        auto* material = dynamic_pptr_cast<Vorix::Material*>(InstanceIDToObject(Resolve(name, ClassID::Material)));
        if (material == nullptr)
        {
            error = "the material " + name + " is not an asset of the description";
            return false;
        }
        renderer->SetMaterial(PPtr<Vorix::Material>(material), static_cast<int>(i));
    }
    return true;
}

// Script components are made with their managed instances, so the builder runs the game's
// assemblies from the data folder's "Managed" folder as the player does.
bool DataBuilder::StartScripts(std::string& error)
{
    if (m_ScriptsRunning)
        return true;
    InstallScriptBindingHooks();
    if (!IsManagedRuntimeRunning() && StartManagedRuntime({m_ManagedFolder}) != 1)
    {
        error = "the script runtime could not be started";
        return false;
    }
    GetManagerContext().m_Managers[ManagerContext::kMonoManager] = m_ScriptManager;
    m_ScriptsRunning = true;
    // The script manager finds the assemblies in the data folder it runs from; the files
    // being written go to the folder beside it, which has none.
    const std::string buildFolder = GetDataFolderPath();
    SetDataFolderPath(DeleteLastPathNameComponent(m_ManagedFolder));
    const bool loaded = m_ScriptManager->LoadAssemblies(m_ScriptManager->GetAvailableAssemblyMask()) == 0;
    SetDataFolderPath(buildFolder);
    if (!loaded)
    {
        error = "the game's script assemblies could not be loaded from " + m_ManagedFolder;
        return false;
    }
    return true;
}

bool DataBuilder::AddScenes(std::string& error)
{
    const Json& scenes = ListOf(m_Description, "scenes");
    if (scenes.empty())
    {
        error = "the description needs at least one scene";
        return false;
    }
    std::vector<std::string> levels;
    for (size_t scene = 0; scene < scenes.size(); ++scene)
    {
        const std::string file = SceneFile(scene);
        const std::string source = FileOf(scenes[scene]);
        if (!scenes[scene].is_object() || !scenes[scene].contains("path") || !scenes[scene]["path"].is_string())
        {
            error = source + ": a scene needs a \"path\"";
            return false;
        }
        levels.push_back(scenes[scene]["path"].get<std::string>());
        m_Writer.AddLevelManagers(file);
        if (!AddLevelSettings(file, scenes[scene], error) ||
            !AddGameObjects(file, ListOf(scenes[scene], "gameObjects"), error))
        {
            error = source + ": " + error;
            return false;
        }
    }
    // The build settings list every scene, so each level loads by its index and its name.
    auto* buildSettings =
        m_Writer.Create<BuildSettings>(DataFolderWriter::kMainData, ManagerContext::kBuildSettings + 1);
    if (buildSettings == nullptr)
    {
        error = "the build settings could not be made";
        return false;
    }
    buildSettings->SetLevels(std::move(levels));
    return true;
}

// A scene's or a prefab's game objects, with the fields set once all of them exist.
bool DataBuilder::AddGameObjects(const std::string& file, const Json& gameObjects, std::string& error)
{
    if (UsesScripts(gameObjects) && !StartScripts(error))
        return false;
    m_NamedObjects.clear();
    m_PendingFields.clear();
    for (const Json& gameObject : gameObjects)
    {
        if (!AddGameObject(file, gameObject, nullptr, error))
            return false;
    }
    return SetPendingFields(error);
}

bool DataBuilder::AddGameObject(const std::string& file, const Json& description, Transform* parent, std::string& error)
{
    if (!description.is_object() || !description.contains("name") || !description["name"].is_string())
    {
        error = "a game object needs a name";
        return false;
    }
    const std::string name = description["name"].get<std::string>();
    const bool active = description.value("active", true);
    // Made inactive, so that no component it gets joins the managers of this tool (script
    // components would ask them to start); the stored flag is set in place at the end.
    GameObject* gameObject = m_Writer.AddGameObject(file, name, parent, false);
    if (gameObject == nullptr)
    {
        error = "game object " + name + " could not be made";
        return false;
    }
    if (m_NamedObjects.count(name) == 0)
        m_NamedObjects[name] = gameObject->GetInstanceID();
    if (!AddGameObjectParts(file, *gameObject, description, error))
    {
        // The innermost game object names itself; the outer ones leave it as it is.
        if (error.rfind("game object ", 0) != 0)
            error = "game object " + name + ": " + error;
        return false;
    }
    const JsonFieldSetter storedFlag([](const std::string&) { return 0; });
    return storedFlag.SetFields(*gameObject, Json{{"m_IsActive", active}}, error);
}

bool DataBuilder::AddGameObjectParts(const std::string& file, GameObject& gameObject, const Json& description,
                                     std::string& error)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (!PlaceTransform(*transform, description, error))
    {
        error = "field " + error + ": three numbers";
        return false;
    }
    const auto tag = description.find("tag");
    const auto layer = description.find("layer");
    if (layer != description.end() && (!layer->is_number_integer() || layer->get<int>() < 0 || layer->get<int>() > 31))
    {
        error = "field layer: a whole number from 0 to 31";
        return false;
    }
    if (layer != description.end())
        gameObject.SetLayer(layer->get<int>());
    if (tag != description.end() && (!tag->is_number_integer() || tag->get<int>() < 0 || tag->get<int>() > 0xffff))
    {
        error = "field tag: a tag number";
        return false;
    }
    if (tag != description.end())
        gameObject.SetTag(static_cast<uint32_t>(tag->get<int>()));
    for (const Json& component : ListOf(description, "components"))
    {
        if (!AddComponent(file, gameObject, component, error))
            return false;
    }
    for (const Json& child : ListOf(description, "children"))
    {
        if (!AddGameObject(file, child, transform, error))
            return false;
    }
    return true;
}

bool DataBuilder::AddComponent(const std::string& file, GameObject& gameObject, const Json& description,
                               std::string& error)
{
    const bool script = description.contains("script");
    std::string className = description.value(script ? "script" : "class", std::string());
    Component* component = nullptr;
    if (script)
    {
        component = AddScriptComponent(file, gameObject, description, className);
    }
    else
    {
        const int32_t classID = StringToClassID(className);
        component = classID > 0 ? m_Writer.AddComponent(gameObject, classID) : nullptr;
    }
    if (component == nullptr)
    {
        if (className.empty())
            error = "a component needs a \"class\" or a \"script\"";
        else if (script)
            error = "component " + className + ": " +
                    MissingScriptReason(m_ScriptManager->GetAssemblyNames(),
                                        description.value("assembly", std::string(kDefaultScriptAssembly)));
        else if (StringToClassID(className) <= 0)
            error = "component " + className + ": not an engine class";
        else
            error = "component " + className + ": the game object cannot take it";
        return false;
    }
    const std::string componentName = std::string(gameObject.GetName()) + "." + className;
    if (m_NamedObjects.count(componentName) == 0)
        m_NamedObjects[componentName] = component->GetInstanceID();
    if (description.contains("materials") && !SetRendererMaterials(*component, description["materials"], error))
    {
        error = "component " + className + ": field materials: " + error;
        return false;
    }
    if (description.contains("enabled") && !SetBehaviourEnabled(*component, description["enabled"], error))
    {
        error = "component " + className + ": " + error;
        return false;
    }
    if (description.contains("fields"))
        m_PendingFields.push_back({component->GetInstanceID(), &description["fields"], script,
                                   "game object " + std::string(gameObject.GetName()) + ": component " + className});
    return true;
}

// The script asset of a class is made once per file; the component is made with its instance.
Component* DataBuilder::AddScriptComponent(const std::string& file, GameObject& gameObject, const Json& description,
                                           std::string& className)
{
    const std::string assembly = description.value("assembly", std::string(kDefaultScriptAssembly));
    const std::string nameSpace = description.value("namespace", std::string());
    MonoScript*& script = m_ScriptAssets[{file, className}];
    if (script == nullptr)
    {
        script = m_Scripts.AddScript(file, className, nameSpace, assembly);
        if (script == nullptr)
            return nullptr;
        script->Rebuild();
        // Scripts added to game objects at run time are found among the script manager's
        // scripts; those of the shared assets stay loaded for every level.
        if (file == DataFolderWriter::kFirstSharedAssets)
            m_ScriptManager->AddScript(script);
    }
    MonoBehaviour* behaviour = m_Scripts.AddScriptComponent(gameObject, *script);
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

bool DataBuilder::SetPendingFields(std::string& error)
{
    const auto resolve = [this](const std::string& name, int32_t classID) { return Resolve(name, classID); };
    const JsonFieldSetter fields(resolve);
    const ScriptFieldSetter scriptFields(resolve);
    for (const PendingFields& pending : m_PendingFields)
    {
        Object* object = InstanceIDToObject(pending.instanceID);
        if (object == nullptr)
            return false;
        const bool set = pending.script
                             ? scriptFields.SetFields(*static_cast<MonoBehaviour*>(object), *pending.fields, error)
                             : fields.SetFields(*object, *pending.fields, error);
        if (!set)
        {
            error = pending.where + ": " + error;
            return false;
        }
    }
    return true;
}

// The serialized files of a data folder: everything but its "Managed" folder of assemblies,
// which the build puts there.
bool IsBuiltDataFile(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    return name == DataFolderWriter::kMainData || name.rfind("level", 0) == 0 || name.rfind("sharedassets", 0) == 0;
}

// Moves the newly written files over the data folder's and removes its stale ones, so the
// folder changes only once everything was written.
bool ReplaceDataFiles(const std::filesystem::path& written, const std::filesystem::path& dataFolder, std::string& error)
{
    std::error_code failure;
    std::filesystem::create_directories(dataFolder, failure);
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, failure))
    {
        if (entry.is_regular_file() && IsBuiltDataFile(entry.path()) &&
            !std::filesystem::exists(written / entry.path().filename()))
            std::filesystem::remove(entry.path(), failure);
    }
    for (const auto& entry : std::filesystem::directory_iterator(written, failure))
    {
        std::filesystem::rename(entry.path(), dataFolder / entry.path().filename(), failure);
        if (failure)
        {
            error = "the data file " + entry.path().filename().string() + " could not be moved into " +
                    dataFolder.string() + ": " + failure.message();
            return false;
        }
    }
    std::filesystem::remove_all(written, failure);
    return true;
}

bool BuildIntoFolder(const Json& description, const AssetSources& sources, const std::string& dataFolder,
                     const std::string& buildFolder, std::string& error)
{
    SetDataFolderPath(buildFolder);
    PathNamePersistentManager persistentManager(2);
    DataBuilder builder(description, sources, AppendPathName(dataFolder, "Managed"));
    return builder.Build(error);
}
} // namespace

bool BuildDataFolder(const std::string& descriptionText, const AssetSources& sources, const std::string& dataFolder,
                     std::string& error, const std::string& descriptionName)
{
    ContentDescription content;
    if (!content.Read(descriptionText, descriptionName, sources, error))
        return false;
    // Everything is written beside the data folder first; a failed build leaves the old files.
    const std::filesystem::path folder = std::filesystem::absolute(dataFolder).lexically_normal();
    const std::filesystem::path building = folder.parent_path() / (folder.filename().string() + ".building");
    std::error_code failure;
    std::filesystem::remove_all(building, failure);
    if (!std::filesystem::create_directories(building, failure))
    {
        error = "the folder " + building.string() + " could not be made: " + failure.message();
        return false;
    }
    const bool built = BuildIntoFolder(content.GetDescription(), sources, folder.string(), building.string(), error);
    SetDataFolderPath(folder.string());
    if (!built)
    {
        std::filesystem::remove_all(building, failure);
        return false;
    }
    return ReplaceDataFiles(building, folder, error);
}
