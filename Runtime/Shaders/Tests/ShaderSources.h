// The shader texts of the test folder, read from disk for the parser and fuzz tests.
#pragma once

#include <string>
#include <vector>

struct ShaderSource
{
    std::string fileName;
    std::string text;
};

// Every .shader file of the folder, in file-name order.
std::vector<ShaderSource> LoadShaderSources();
