// Script assets and script components placed in the files of a data-folder writer.
#include "Runtime/Serialize/DataFolderWriter/DataFolderScriptWriter.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"

// Each method has the data-folder writer make and place the object, then fills in the script part:
// the class names of a script asset, or the script reference of a behaviour. A null from the
// writer is passed on, so callers must check the result.
MonoScript* DataFolderScriptWriter::AddScript(const std::string& pathName, const std::string& className,
                                              const std::string& nameSpace, const std::string& assemblyName)
{
    MonoScript* script = m_Writer.Create<MonoScript>(pathName);
    if (script == nullptr)
        return nullptr;
    script->SetName(className.c_str());
    script->Init(className, nameSpace, assemblyName, false);
    return script;
}

MonoBehaviour* DataFolderScriptWriter::AddScriptComponent(GameObject& gameObject, MonoScript& script)
{
    // The writer finds the file by the game object's instance ID, so the game object must have
    // been placed through this same writer first.
    MonoBehaviour* behaviour = m_Writer.AddComponent<MonoBehaviour>(gameObject);
    if (behaviour != nullptr)
        behaviour->SetScript(PPtr<MonoScript>(&script));
    return behaviour;
}

MonoBehaviour* DataFolderScriptWriter::AddScriptObject(const std::string& pathName, MonoScript& script)
{
    MonoBehaviour* behaviour = m_Writer.Create<MonoBehaviour>(pathName);
    if (behaviour != nullptr)
        behaviour->SetScript(PPtr<MonoScript>(&script));
    return behaviour;
}
