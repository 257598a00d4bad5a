// Writes the built-in resources file that the player loads beside its data ("vorix default
// resources"): the engine's built-in shaders, each at the local ID the engine's table of
// built-in resources gives it, so that whatever the engine asks the table for is there.
#pragma once

#include <string>

class BuiltinResourcesWriter
{
public:
    static constexpr const char* kFileName = "vorix default resources";

    // Writes the file into the data folder. The engine must be initialised with a graphics
    // device, since shaders are built as the player builds them. False with the reason.
    static bool Write(const std::string& dataFolder, std::string& error);
};
