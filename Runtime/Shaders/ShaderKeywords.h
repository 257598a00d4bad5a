// Shader keyword names and their bit indices; the 15 built-in keywords always come first.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderKeywordSet.h"

using ShaderKeyword = int;

// Registration stops once this many keywords exist; later new names all answer this value.
constexpr int kMaxRegisteredShaderKeywords = 31;

// The keyword's index, registering a new name while fewer than 31 keywords exist.
ShaderKeyword ShaderKeywordFromName(const std::string& name);
// Fills an empty keyword map with the built-in keywords in their fixed order.
void RegisterBuiltinShaderKeywords();
int GetRegisteredShaderKeywordCount();

// The set of the keywords named in the list.
ShaderKeywordSet ShaderKeywordSetFromNames(const std::vector<std::string>& names);

// The keywords enabled for all shaders; starts empty.
ShaderKeywordSet& GetGlobalShaderKeywordSet();
