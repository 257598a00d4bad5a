// The texture part of a parsed texture property: default texture, dimension and options.
#pragma once

#include <string>

struct ParserTextureInfo
{
    std::string matrixName;
    // The default texture, for example "white".
    std::string defaultName;
    // Texture type code: 2 2D, 3 3D, 4 cube map, 5 any.
    int dimension = 5;
    // 0 none, 1 sphere map, 2 object linear, 3 eye linear, 4 cube reflect, 5 cube normal.
    int texGenMode = 0;
};
