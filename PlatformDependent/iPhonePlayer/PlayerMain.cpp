// The entry point of the Fennoway player: registers the ahead-of-time compiled script modules
// and runs the application with its delegate.
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PlayerApplication.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Utilities/LogAssert.h"

int main(int argc, char** argv)
{
    RunStaticRegistrations();
    RegisterManagedModules();
    PrintConsole("-> registered mono modules\n");

    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        PrintConsole("%s\n", error.c_str());
        return 2;
    }
    return RunPlayerApplication(options);
}
