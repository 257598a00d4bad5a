// A parameter of a parsed GPU sub-program: the property it reads and where it goes.
#pragma once

#include <string>

struct ParserParam
{
    // The property name without brackets.
    std::string name;
    // Register or texture unit.
    int index = 0;
    // Vector parameters: 1 or 4 components; matrices: rows; textures: texture type.
    int size = 0;
};
