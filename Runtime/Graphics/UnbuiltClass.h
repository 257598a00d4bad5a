// Reference targets for engine classes whose C++ class is not part of the engine yet: a PPtr to
// one keeps the instance ID and names the class in type trees exactly as data files do.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"

// Stands in for the class of the ID until that class exists. A PPtr to it cannot be
// dereferenced: code that needs the object goes through the instance ID and the class ID.
template <int32_t kClassID> struct UnbuiltClass
{
    static constexpr int32_t GetClassIDStatic() { return kClassID; }
    static constexpr const char* GetClassStringStatic()
    {
        if constexpr (kClassID == ClassID::Texture2D)
            return "Texture2D";
        else if constexpr (kClassID == ClassID::Material)
            return "Material";
        else if constexpr (kClassID == ClassID::Shader)
            return "Shader";
        else if constexpr (kClassID == ClassID::Flare)
            return "Flare";
        else
            static_assert(kClassID == ClassID::Texture2D, "name the class here before referencing it");
    }
};

// References to textures and materials, typed as stored in files ("PPtr<Texture2D>",
// "PPtr<Material>"). They become PPtr<Texture2D> and PPtr<Material> when those classes exist.
using Texture2DReference = PPtr<UnbuiltClass<ClassID::Texture2D>>;
using MaterialReference = PPtr<UnbuiltClass<ClassID::Material>>;
// A reference to a shader ("PPtr<Shader>"); it becomes PPtr<Shader> when that class exists.
using ShaderReference = PPtr<UnbuiltClass<ClassID::Shader>>;
