// The data builder: scenes of game objects with their components from a JSON description,
// written with the engine's own writer.
#include "tools/DataBuilder/DataBuilder.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/StringUtility.h"
#include "tools/DataBuilder/JsonFieldSetter.h"

namespace
{
using Json = nlohmann::json;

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

// What the description makes, by the names it gives them: game objects by their name and
// components as "<game object>.<class>"; and the field values set once everything exists,
// so that fields may name objects described later.
struct SceneContents
{
    std::map<std::string, int32_t> namedObjects;
    std::vector<std::pair<int32_t, const Json*>> pendingFields;
};

bool AddComponents(DataFolderWriter& writer, GameObject& gameObject, const Json& components, SceneContents& contents,
                   std::string& error)
{
    const std::string& objectName = gameObject.GetName();
    for (const Json& description : components)
    {
        const std::string className = description.value("class", std::string());
        const int32_t classID = StringToClassID(className);
        Component* component = classID > 0 ? writer.AddComponent(gameObject, classID) : nullptr;
        if (component == nullptr)
        {
            error = "the component " + className + " of " + objectName + " could not be made";
            return false;
        }
        contents.namedObjects[objectName + "." + className] = component->GetInstanceID();
        if (description.contains("fields"))
            contents.pendingFields.emplace_back(component->GetInstanceID(), &description["fields"]);
    }
    return true;
}

bool AddGameObject(DataFolderWriter& writer, const std::string& file, const Json& description, Transform* parent,
                   SceneContents& contents, std::string& error)
{
    if (!description.is_object() || !description.contains("name") || !description["name"].is_string())
    {
        error = "a game object needs a name";
        return false;
    }
    const std::string name = description["name"].get<std::string>();
    const bool active = description.value("active", true);
    GameObject* gameObject = writer.AddGameObject(file, name, parent, active);
    if (gameObject == nullptr)
    {
        error = "game object " + name + " could not be made";
        return false;
    }
    contents.namedObjects[name] = gameObject->GetInstanceID();
    Transform* transform = gameObject->QueryComponent<Transform>();
    if (description.contains("position"))
    {
        Vector3f position;
        if (!ReadVector(description["position"], position))
        {
            error = "the position of " + name + " is not three numbers";
            return false;
        }
        transform->SetLocalPosition(position);
    }
    if (!AddComponents(writer, *gameObject, ListOf(description, "components"), contents, error))
        return false;
    for (const Json& child : ListOf(description, "children"))
    {
        if (!AddGameObject(writer, file, child, transform, contents, error))
            return false;
    }
    return true;
}

bool SetPendingFields(const SceneContents& contents, std::string& error)
{
    const JsonFieldSetter setter([&contents](const std::string& name) {
        const auto found = contents.namedObjects.find(name);
        return found != contents.namedObjects.end() ? found->second : 0;
    });
    for (const auto& [instanceID, fields] : contents.pendingFields)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object == nullptr || !setter.SetFields(*object, *fields, error))
            return false;
    }
    return true;
}

bool AddScenes(DataFolderWriter& writer, const Json& scenes, std::string& error)
{
    if (!scenes.is_array() || scenes.empty())
    {
        error = "the description needs at least one scene";
        return false;
    }
    std::vector<std::string> levels;
    for (size_t scene = 0; scene < scenes.size(); ++scene)
    {
        const std::string file = SceneFile(scene);
        levels.push_back(scenes[scene].value("path", std::string()));
        writer.AddLevelManagers(file);
        SceneContents contents;
        for (const Json& gameObject : ListOf(scenes[scene], "gameObjects"))
        {
            if (!AddGameObject(writer, file, gameObject, nullptr, contents, error))
                return false;
        }
        if (!SetPendingFields(contents, error))
            return false;
    }
    // The build settings list every scene, so each level loads by its index and its name.
    auto* buildSettings =
        writer.Create<BuildSettings>(DataFolderWriter::kMainData, ManagerContext::kBuildSettings + 1);
    if (buildSettings == nullptr)
    {
        error = "the build settings could not be made";
        return false;
    }
    buildSettings->SetLevels(std::move(levels));
    return true;
}

bool AddScriptManager(DataFolderWriter& writer, const Json& assemblies, std::string& error)
{
    std::vector<std::string> names;
    for (const Json& name : assemblies)
    {
        if (!name.is_string())
        {
            error = "assembly names are strings";
            return false;
        }
        names.push_back(name.get<std::string>());
    }
    MonoManager* manager =
        writer.Create<MonoManager>(DataFolderWriter::kMainData, ManagerContext::kMonoManager + 1);
    if (manager == nullptr)
    {
        error = "the script manager could not be made";
        return false;
    }
    manager->SetAssemblyNames(std::move(names));
    return true;
}
} // namespace

bool BuildDataFolder(const std::string& descriptionText, const std::string& dataFolder, std::string& error)
{
    const Json description = Json::parse(descriptionText, nullptr, false);
    if (description.is_discarded() || !description.is_object())
    {
        error = "the description is not a JSON object";
        return false;
    }
    SetDataFolderPath(dataFolder);
    PathNamePersistentManager persistentManager(2);
    DataFolderWriter writer;
    if (!AddScriptManager(writer, description.value("assemblies", Json::array()), error) ||
        !AddScenes(writer, ListOf(description, "scenes"), error))
        return false;
    writer.AddGlobalManagers();
    if (!writer.Write())
    {
        error = "the data files could not be written to " + dataFolder;
        return false;
    }
    return true;
}
