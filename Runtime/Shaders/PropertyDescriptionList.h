// The declared properties of a shader (colour, vector, float, range, texture) with their defaults,
// in declaration order; the runtime shader owns the list and builds its default sheet from it.
#pragma once

#include "Runtime/Shaders/TexEnv.h"

#include <memory>
#include <string>
#include <vector>

struct PropertyDescription
{
    enum Kind
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4
    };

    int nameId = -1;
    std::string description;
    int kind = kFloat;
    // Colour and vector: four values; float: value; range: value, minimum, maximum.
    float values[4] = {};
    std::unique_ptr<TexEnvDescription> texture;
};

class PropertyDescriptionList
{
public:
    void AddColor(int nameId, const std::string& description, float r, float g, float b, float a);
    void AddVector(int nameId, const std::string& description, float x, float y, float z, float w);
    void AddFloat(int nameId, const std::string& description, float value);
    void AddRange(int nameId, const std::string& description, float value, float minimum, float maximum);
    void AddTexture(int nameId, const std::string& description, const TexEnvDescription& texture);

    const std::vector<std::unique_ptr<PropertyDescription>>& GetDescriptions() const { return m_Descriptions; }

private:
    PropertyDescription& Add(int nameId, const std::string& description, int kind);

    std::vector<std::unique_ptr<PropertyDescription>> m_Descriptions;
};
