// Shader tag names and values interned as small integer ids, compared without regard
// to letter case; tag maps of sub-shaders and passes hold these ids.
#pragma once

#include <map>
#include <string>

// Tag-name id to tag-value id.
using ShaderTagMap = std::map<int, int>;

// The id of a tag string; a string seen for the first time gets the number of strings
// interned before it. Forms that differ only in letter case share one id.
int ShaderTagToID(const std::string& tag);

// The form first interned under the id; "<unknown tag>" for an id never handed out.
std::string ShaderTagIDToName(int id);
