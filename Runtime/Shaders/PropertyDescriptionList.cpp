// The declared properties of a shader.
#include "Runtime/Shaders/PropertyDescriptionList.h"

// Builds a shader's property list in call order. Each typed adder has Add append an entry with the
// id, text and kind, then writes just the values that kind uses, so unused floats stay zero.
// Nothing is checked here: a repeated name id gives a second entry, and a range value may lie
// outside its limits.
PropertyDescription& PropertyDescriptionList::Add(int nameId, const std::string& description, int kind)
{
    auto entry = std::make_unique<PropertyDescription>();
    entry->nameId = nameId;
    entry->description = description;
    entry->kind = kind;
    // Each entry is its own heap object, so the returned reference survives later growth of the
    // vector.
    m_Descriptions.push_back(std::move(entry));
    return *m_Descriptions.back();
}

void PropertyDescriptionList::AddColor(int nameId, const std::string& description, float r, float g, float b, float a)
{
    PropertyDescription& entry = Add(nameId, description, PropertyDescription::kColor);
    entry.values[0] = r;
    entry.values[1] = g;
    entry.values[2] = b;
    entry.values[3] = a;
}

void PropertyDescriptionList::AddVector(int nameId, const std::string& description, float x, float y, float z, float w)
{
    PropertyDescription& entry = Add(nameId, description, PropertyDescription::kVector);
    entry.values[0] = x;
    entry.values[1] = y;
    entry.values[2] = z;
    entry.values[3] = w;
}

void PropertyDescriptionList::AddFloat(int nameId, const std::string& description, float value)
{
    Add(nameId, description, PropertyDescription::kFloat).values[0] = value;
}

void PropertyDescriptionList::AddRange(int nameId, const std::string& description, float value, float minimum,
                                       float maximum)
{
    PropertyDescription& entry = Add(nameId, description, PropertyDescription::kRange);
    // A value of 0.5 between 0 and 2 is stored as {0.5, 0, 2, 0}.
    entry.values[0] = value;
    entry.values[1] = minimum;
    entry.values[2] = maximum;
}

void PropertyDescriptionList::AddTexture(int nameId, const std::string& description, const TexEnvDescription& texture)
{
    // The entry owns a copy, so the caller's description may go away after the call.
    Add(nameId, description, PropertyDescription::kTexture).texture = std::make_unique<TexEnvDescription>(texture);
}
