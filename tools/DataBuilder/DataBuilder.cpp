// The data builder: scenes of game objects with their components and script components from
// a JSON description, written with the engine's own writer.
#include "tools/DataBuilder/DataBuilder.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/RenderTexture.h"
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
#include "tools/DataBuilder/AssetSources.h"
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

// One build: the writer, the script manager and, once a scene needs them, the running
// scripts; and per scene what it makes by name (game objects by their name, components as
// "<game object>.<class>") with the field values, set once the whole scene exists so that
// fields may name objects described after them.
class DataBuilder
{
public:
    DataBuilder(const Json& description, const AssetSources& sources, const std::string& dataFolder)
        : m_Description(description), m_Sources(sources), m_DataFolder(dataFolder), m_Scripts(m_Writer)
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
    };

    bool AddScriptManager(std::string& error);
    bool AddAssets(std::string& error);
    Object* AddAsset(const Json& description, std::string& error);
    bool AddMesh(const Json& description, std::string& error);
    bool SetMaterialProperties(Vorix::Material& material, const Json& description, std::string& error);
    bool SetRendererMaterials(Component& component, const Json& materials, std::string& error);
    int32_t Resolve(const std::string& name) const;
    bool StartScripts(std::string& error);
    bool AddScenes(std::string& error);
    bool AddGameObject(const std::string& file, const Json& description, Transform* parent, std::string& error);
    bool AddComponent(const std::string& file, GameObject& gameObject, const Json& description, std::string& error);
    Component* AddScriptComponent(const std::string& file, GameObject& gameObject, const Json& description,
                                  std::string& className);
    bool SetPendingFields(std::string& error);

    const Json& m_Description;
    const AssetSources& m_Sources;
    std::string m_DataFolder;
    DataFolderWriter m_Writer;
    DataFolderScriptWriter m_Scripts;
    MonoManager* m_ScriptManager = nullptr;
    bool m_ScriptsRunning = false;
    // Script assets by file and class.
    std::map<std::pair<std::string, std::string>, MonoScript*> m_ScriptAssets;
    // Assets by name, for every scene; the objects of the scene being made by name.
    std::map<std::string, int32_t> m_NamedAssets;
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
    if (!AddScriptManager(error) || !AddAssets(error) || !AddScenes(error))
        return false;
    m_Writer.AddGlobalManagers();
    if (!m_Writer.Write())
    {
        error = "the data files could not be written to " + m_DataFolder;
        return false;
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

int32_t DataBuilder::Resolve(const std::string& name) const
{
    for (const std::map<std::string, int32_t>* names : {&m_NamedObjects, &m_NamedAssets})
    {
        const auto found = names->find(name);
        if (found != names->end())
            return found->second;
    }
    return 0;
}

// The shared assets: meshes by shape, shaders from their source files, materials with their
// shader and properties, and any other asset class with its fields.
bool DataBuilder::AddAssets(std::string& error)
{
    for (const Json& description : ListOf(m_Description, "assets"))
    {
        const std::string name = description.value("name", std::string());
        Object* asset = name.empty() ? nullptr : AddAsset(description, error);
        if (asset == nullptr)
        {
            if (error.empty())
                error = "the asset " + name + " could not be made";
            return false;
        }
        asset->SetName(name.c_str());
        m_NamedAssets[name] = asset->GetInstanceID();
        const JsonFieldSetter fields([this](const std::string& other) { return Resolve(other); });
        if (description.contains("fields") && !fields.SetFields(*asset, description["fields"], error))
            return false;
    }
    return true;
}

Object* DataBuilder::AddAsset(const Json& description, std::string& error)
{
    const std::string className = description.value("class", std::string());
    const int32_t classID = StringToClassID(className);
    Object* asset = classID > 0 ? m_Writer.Create(classID, DataFolderWriter::kFirstSharedAssets) : nullptr;
    if (asset == nullptr)
        return nullptr;
    if (auto* mesh = dynamic_pptr_cast<Mesh*>(asset))
    {
        Vector3f size = Vector3f::one;
        if (description.contains("size") && !ReadVector(description["size"], size))
        {
            error = "the size of a mesh is three numbers";
            return nullptr;
        }
        ProceduralMesh shape;
        if (!ProceduralMesh::Make(description.value("shape", std::string()), size, shape) || !shape.FillMesh(*mesh))
        {
            error = "the mesh shape " + description.value("shape", std::string()) + " is not known";
            return nullptr;
        }
    }
    else if (auto* shader = dynamic_pptr_cast<Shader*>(asset))
    {
        std::string text;
        const std::string source = m_Sources.Find(description.value("source", std::string()));
        if (source.empty() || !ReadStringFromFile(text, source) || !shader->SetScript(text))
        {
            error = "the shader " + source + " could not be read and built";
            return nullptr;
        }
    }
    else if (auto* material = dynamic_pptr_cast<Vorix::Material*>(asset))
    {
        if (!SetMaterialProperties(*material, description, error))
            return nullptr;
    }
    else if (auto* texture = dynamic_pptr_cast<Texture2D*>(asset))
    {
        if (!TextureAssetBuilder::Build(*texture, description, m_Sources, error))
            return nullptr;
    }
    else if (auto* font = dynamic_pptr_cast<Font*>(asset))
    {
        // The glyph texture and the material are assets of their own, named after the font.
        const auto addAsset = [this](int32_t assetClassID, const std::string& assetName) {
            Object* made = m_Writer.Create(assetClassID, DataFolderWriter::kFirstSharedAssets);
            if (made != nullptr)
            {
                made->SetName(assetName.c_str());
                m_NamedAssets[assetName] = made->GetInstanceID();
            }
            return made;
        };
        const auto resolve = [this](const std::string& other) { return Resolve(other); };
        if (!FontAssetBuilder::Build(*font, description, resolve, addAsset, error))
            return nullptr;
    }
    else if (auto* renderTexture = dynamic_pptr_cast<RenderTexture*>(asset))
    {
        if (!RenderTextureAssetBuilder::Build(*renderTexture, description, m_Sources, error))
            return nullptr;
    }
    else if (auto* text = asset->GetClassID() == ClassID::TextAsset ? static_cast<TextAsset*>(asset) : nullptr)
    {
        if (!TextAssetBuilder::Build(*text, description, m_Sources, error))
            return nullptr;
    }
    return asset;
}

bool DataBuilder::SetMaterialProperties(Vorix::Material& material, const Json& description, std::string& error)
{
    const std::string shaderName = description.value("shader", std::string());
    Shader* shader = dynamic_pptr_cast<Shader*>(InstanceIDToObject(Resolve(shaderName)));
    if (shader == nullptr)
    {
        error = "the material's shader " + shaderName + " is not an asset of the description";
        return false;
    }
    material.SetShader(shader);
    const Json colors = description.value("colors", Json::object());
    for (const auto& [property, value] : colors.items())
    {
        if (!value.is_array() || value.size() != 4)
        {
            error = "the colour " + property + " is four numbers";
            return false;
        }
        material.SetColor(FastPropertyName(property.c_str()).index,
                          ColorRGBAf(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                                     value[3].get<float>()));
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
        auto* material = dynamic_pptr_cast<Vorix::Material*>(InstanceIDToObject(Resolve(name)));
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
    if (!IsManagedRuntimeRunning() && StartManagedRuntime({AppendPathName(m_DataFolder, "Managed")}) != 1)
    {
        error = "the script runtime could not be started";
        return false;
    }
    GetManagerContext().m_Managers[ManagerContext::kMonoManager] = m_ScriptManager;
    m_ScriptsRunning = true;
    if (m_ScriptManager->LoadAssemblies(m_ScriptManager->GetAvailableAssemblyMask()) != 0)
    {
        error = "the game's script assemblies could not be loaded from " + AppendPathName(m_DataFolder, "Managed");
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
        levels.push_back(scenes[scene].value("path", std::string()));
        m_Writer.AddLevelManagers(file);
        const Json& gameObjects = ListOf(scenes[scene], "gameObjects");
        if (UsesScripts(gameObjects) && !StartScripts(error))
            return false;
        m_NamedObjects.clear();
        m_PendingFields.clear();
        for (const Json& gameObject : gameObjects)
        {
            if (!AddGameObject(file, gameObject, nullptr, error))
                return false;
        }
        if (!SetPendingFields(error))
            return false;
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

bool DataBuilder::AddGameObject(const std::string& file, const Json& description, Transform* parent,
                                std::string& error)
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
    m_NamedObjects[name] = gameObject->GetInstanceID();
    Transform* transform = gameObject->QueryComponent<Transform>();
    if (!PlaceTransform(*transform, description, error))
    {
        error = "the " + error + " of " + name + " is not three numbers";
        return false;
    }
    for (const Json& component : ListOf(description, "components"))
    {
        if (!AddComponent(file, *gameObject, component, error))
            return false;
    }
    for (const Json& child : ListOf(description, "children"))
    {
        if (!AddGameObject(file, child, transform, error))
            return false;
    }
    const JsonFieldSetter storedFlag([](const std::string&) { return 0; });
    return storedFlag.SetFields(*gameObject, Json{{"m_IsActive", active}}, error);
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
        error = "the component " + className + " of " + std::string(gameObject.GetName()) + " could not be made";
        return false;
    }
    m_NamedObjects[std::string(gameObject.GetName()) + "." + className] = component->GetInstanceID();
    if (description.contains("materials") && !SetRendererMaterials(*component, description["materials"], error))
        return false;
    if (description.contains("fields"))
        m_PendingFields.push_back({component->GetInstanceID(), &description["fields"], script});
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
    }
    MonoBehaviour* behaviour = m_Scripts.AddScriptComponent(gameObject, *script);
    return behaviour != nullptr && behaviour->GetInstance() != nullptr ? behaviour : nullptr;
}

bool DataBuilder::SetPendingFields(std::string& error)
{
    const auto resolve = [this](const std::string& name) { return Resolve(name); };
    const JsonFieldSetter fields(resolve);
    const ScriptFieldSetter scriptFields(resolve);
    for (const PendingFields& pending : m_PendingFields)
    {
        Object* object = InstanceIDToObject(pending.instanceID);
        if (object == nullptr)
            return false;
        const bool set = pending.script ? scriptFields.SetFields(*static_cast<MonoBehaviour*>(object), *pending.fields, error)
                                        : fields.SetFields(*object, *pending.fields, error);
        if (!set)
            return false;
    }
    return true;
}
} // namespace

bool BuildDataFolder(const std::string& descriptionText, const AssetSources& sources, const std::string& dataFolder,
                     std::string& error)
{
    const Json description = Json::parse(descriptionText, nullptr, false);
    if (description.is_discarded() || !description.is_object())
    {
        error = "the description is not a JSON object";
        return false;
    }
    SetDataFolderPath(dataFolder);
    PathNamePersistentManager persistentManager(2);
    DataBuilder builder(description, sources, dataFolder);
    return builder.Build(error);
}
