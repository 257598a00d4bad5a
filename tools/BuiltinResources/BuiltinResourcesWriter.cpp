// The built-in resources file, made with the engine's own data-folder writer.
#include "tools/BuiltinResources/BuiltinResourcesWriter.h"

#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Shaders/Shader.h"

// Fills the resource file from the engine's list of shader texts: each text gets its local ID from
// the built-in table and becomes a Shader object at that ID, and the writer's own Write runs only
// once every shader has been built.
bool BuiltinResourcesWriter::Write(const std::string& dataFolder, std::string& error)
{
    SetDataFolderPath(dataFolder);
    PathNamePersistentManager persistentManager(2);
    DataFolderWriter writer;
    for (const BuiltinShaderText& entry : GetBuiltinShaderTexts())
    {
        const int32_t localID = BuiltinResourceManager::FindBuiltinLocalID(entry.fileName, "Shader");
        // Zero is the lookup's answer for a name the table lacks; stopping here keeps a shader
        // from being created at an ID the engine would not ask for.
        if (localID == 0)
        {
            error = std::string("the table of built-in resources has no shader ") + entry.fileName;
            return false;
        }
        Shader* shader = writer.Create<Shader>(kFileName, localID);
        if (shader == nullptr || !shader->SetScript(entry.text))
        {
            error = std::string("the built-in shader ") + entry.fileName + " could not be built";
            return false;
        }
    }
    if (!writer.Write())
    {
        error = std::string("the file could not be written to ") + AppendPathName(dataFolder, kFileName);
        return false;
    }
    return true;
}
