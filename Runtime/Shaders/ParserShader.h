// The parse tree of one shader text: properties, sub-shaders (those inside Category blocks
// included, in text order), fallback and dependencies. It owns the whole tree.
#pragma once

#include "Runtime/Shaders/ParserProperty.h"
#include "Runtime/Shaders/ParserSubShader.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    // Empty when none.
    std::string fallbackName;
    // (name, shader name) pairs in source order.
    std::vector<std::pair<std::string, std::string>> dependencies;
    // Fallback Off was written.
    bool fallbackOff = false;
};
