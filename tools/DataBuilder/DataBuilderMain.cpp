// The data builder's command line: "VorixDataBuilder <description.json> <Data folder>".
#include <filesystem>

#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tools/DataBuilder/BuilderGraphics.h"
#include "tools/DataBuilder/DataBuilder.h"

namespace
{
// The process's exit status: 0 when the data folder was written.
int Build(BuilderGraphics& graphics, const char* descriptionPath, const char* dataFolder)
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
    if (!BuildDataFolder(text, contentFolder, dataFolder, error))
    {
        PrintConsole("The data folder could not be built: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        PrintConsole("usage: VorixDataBuilder <description.json> <Data folder>\n");
        return 2;
    }
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RunStaticRegistrations();
    InitializeEngine(&RegisterPlayerEngineClasses);

    int status = 0;
    {
        BuilderGraphics graphics;
        status = Build(graphics, argv[1], argv[2]);
        // As at the player's quit: the objects go while the device they hold names of is there,
        // the error shader and the device after them, the scripts' runtime last.
        CleanupEngineOnQuit();
    }
    CleanupScriptingRuntime();
    return status;
}
