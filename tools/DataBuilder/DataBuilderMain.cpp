// The data builder's command line:
// "VorixDataBuilder <description.json> <Data folder> [<folder of generated content>]".
#include <filesystem>

#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/BuilderGraphics.h"
#include "tools/DataBuilder/DataBuilder.h"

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

    std::string text;
    if (!ReadStringFromFile(text, argv[1]))
    {
        PrintConsole("The description %s cannot be read\n", argv[1]);
        return 1;
    }
    BuilderGraphics graphics;
    if (!graphics.Start())
    {
        PrintConsole("The data builder could not make its graphics device\n");
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(argv[2], ignored);
    std::string error;
    const std::string contentFolder = std::filesystem::absolute(argv[1]).parent_path().string();
    const AssetSources sources(contentFolder, argc == 4 ? std::filesystem::absolute(argv[3]).string() : std::string());
    const std::string manifestName = std::filesystem::path(argv[1]).filename().string();
    if (!BuildDataFolder(text, sources, std::filesystem::absolute(argv[2]).lexically_normal().string(), error,
                         manifestName))
    {
        PrintConsole("The data folder could not be built: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
