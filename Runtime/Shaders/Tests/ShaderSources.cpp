// Reads the test shader texts.
#include "Runtime/Shaders/Tests/ShaderSources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<ShaderSource> LoadShaderSources()
{
    std::vector<ShaderSource> sources;
    // The iterator visits this folder only, not its subfolders, and in no specified order, which
    // is why the list is sorted before it is returned.
    for (const auto& entry : std::filesystem::directory_iterator(VORIX_SHADER_SOURCES_DIR))
    {
        if (entry.path().extension() != ".shader")
        {
            continue;
        }
        // Binary mode keeps carriage returns as they are on disk; the scanner counts them as line
        // ends.
        std::ifstream file(entry.path(), std::ios::binary);
        sources.push_back({entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())});
    }
    std::sort(sources.begin(), sources.end(),
              [](const ShaderSource& a, const ShaderSource& b) { return a.fileName < b.fileName; });
    return sources;
}
