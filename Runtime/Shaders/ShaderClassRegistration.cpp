// The shader asset, material and program text classes, and the script mapper's access to
// the parsed form of the shaders it finds.
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
IntShader* ParsedFormOfShader(Object& object)
{
    // A shader parses its text when it is loaded or given text, so the parsed form is ready.
    auto* shader = dynamic_pptr_cast<Shader*>(&object);
    return shader != nullptr ? shader->GetParsedForm() : nullptr;
}
} // namespace

void RegisterShaderClasses()
{
    RegisterClassCallbacksOf<Shader>();
    RegisterClassCallbacksOf<Vorix::Material>();
    RegisterClassCallbacksOf<CGProgram>();
    SetShaderParsedFormFunction(&ParsedFormOfShader);
}
