// Script assets and script components for the data-folder writer. They live in the script
// bridge's library, so this part of the writer is a library of its own above it.
#pragma once

#include <string>

class DataFolderWriter;
class GameObject;
class MonoBehaviour;
class MonoScript;

class DataFolderScriptWriter
{
public:
    explicit DataFolderScriptWriter(DataFolderWriter& writer) : m_Writer(writer) {}

    // A script asset naming the managed class, placed in the file.
    MonoScript* AddScript(const std::string& pathName, const std::string& className, const std::string& nameSpace,
                          const std::string& assemblyName);
    // A script component of the script on the game object, in the game object's file.
    MonoBehaviour* AddScriptComponent(GameObject& gameObject, MonoScript& script);
    // A script object asset (a script component without a game object) placed in the file.
    MonoBehaviour* AddScriptObject(const std::string& pathName, MonoScript& script);

private:
    DataFolderWriter& m_Writer;
};
