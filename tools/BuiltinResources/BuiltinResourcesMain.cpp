// The built-in resources tool's command line: "VorixBuiltinResources <Data folder>".
#include <filesystem>

#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tools/BuiltinResources/BuiltinResourcesWriter.h"
#include "tools/DataBuilder/BuilderGraphics.h"

namespace
{
// The process's exit status: 0 when the resources were written.
int Write(BuilderGraphics& graphics, const char* dataFolderArgument)
{
    if (!graphics.Start())
    {
        PrintConsole("The built-in resources tool could not make its graphics device\n");
        return 1;
    }
    const std::string dataFolder = std::filesystem::absolute(dataFolderArgument).lexically_normal().string();
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    std::string error;
    if (!BuiltinResourcesWriter::Write(dataFolder, error))
    {
        PrintConsole("The built-in resources could not be made: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        PrintConsole("usage: VorixBuiltinResources <Data folder>\n");
        return 2;
    }
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RunStaticRegistrations();
    InitializeEngine(&RegisterPlayerEngineClasses);
    BuilderGraphics graphics;
    const int status = Write(graphics, argv[1]);
    // As at the player's quit: the objects (the built-in textures and shaders among them) go
    // while the device they hold names of is there.
    CleanupEngineOnQuit();
    return status;
}
