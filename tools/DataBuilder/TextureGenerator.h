// Pictures the data builder draws itself for a texture described with "generate" instead of a
// source file: gradients, tiling value noise and a checker board, as RGBA32 images.
//
// Description keys ("generate" object; colours are four numbers 0 to 1):
//   "kind": "linearGradient" | "radialGradient" | "noise" | "checker"
//   linearGradient: "from", "to" colours; "direction": "vertical" (default, from the bottom
//                   row to the top row) or "horizontal" (from the left to the right)
//   radialGradient: "inner", "outer" colours; "center": [u, v] (default [0.5, 0.5]);
//                   "radius" in texture widths (default 0.5)
//   noise:          "low", "high" colours; "cells": lattice cells across the picture (default 8),
//                   "octaves" (default 4), "seed" (default 1); tiles seamlessly when repeated
//   checker:        "a", "b" colours; "cells": squares across the picture (default 8)
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "Runtime/Graphics/Image.h"

class TextureGenerator
{
public:
    // Fills a width x height RGBA32 image (row 0 at the bottom); false with a one-line error
    // naming the key under "generate" that is wrong.
    static bool Generate(const nlohmann::json& description, int width, int height, Image& image, std::string& error);
};
