// The argument records the managed GUI style passes by reference to its drawing calls; their
// fields follow the managed records' declaration order.
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/MonoIncludes.h"

class GUIStyle;

struct GUIStyleDrawArguments
{
    MonoString* text;
    MonoObject* image;
    GUIStyle* style;
    Rectf position;
};

struct GUIStyleDrawSelectionArguments
{
    GUIStyle* style;
    MonoString* text;
    MonoObject* image;
    Rectf position;
    int32_t firstIndex;
    int32_t lastIndex;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
};
