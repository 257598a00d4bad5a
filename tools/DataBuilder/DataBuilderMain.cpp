// The data builder's command line:
// "VorixDataBuilder <description.json> <Data folder> [<folder of generated content>]".
#include <filesystem>

#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/BuilderGraphics.h"
#include "tools/DataBuilder/DataBuilder.h"

namespace
{
// The process's exit status: 0 when the data folder was written. Relative folders are read
// against the working directory.
int Build(BuilderGraphics& graphics, const char* descriptionPath, const char* dataFolder, const char* generatedFolder)
{
    std::string text;
    if (!ReadStringFromFile(text, descriptionPath))
    {
        PrintConsole("The description %s cannot be read\n", descriptionPath);
        return 1;
    }
    if (!graphics.Start())
    {
        PrintConsole("The data builder could not make its graphics device\n");
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    std::string error;
    const std::string contentFolder = std::filesystem::absolute(descriptionPath).parent_path().string();
    const AssetSources sources(contentFolder, generatedFolder != nullptr
                                                  ? std::filesystem::absolute(generatedFolder).string()
                                                  : std::string());
    const std::string manifestName = std::filesystem::path(descriptionPath).filename().string();
    if (!BuildDataFolder(text, sources, std::filesystem::absolute(dataFolder).lexically_normal().string(), error,
                         manifestName))
    {
        PrintConsole("The data folder could not be built: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        PrintConsole("usage: VorixDataBuilder <description.json> <Data folder> [<generated content folder>]\n");
        return 2;
    }
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RunStaticRegistrations();
    InitializeEngine(&RegisterPlayerEngineClasses);

    int status = 0;
    {
        BuilderGraphics graphics;
        status = Build(graphics, argv[1], argv[2], argc == 4 ? argv[3] : nullptr);
        // As at the player's quit: the objects go while the device they hold names of is there,
        // the error shader and the device after them, the scripts' runtime last.
        CleanupEngineOnQuit();
    }
    CleanupScriptingRuntime();
    return status;
}
