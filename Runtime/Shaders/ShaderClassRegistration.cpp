// The shader asset, material and program text classes, the script mapper's access to the
// parsed form of the shaders it finds, the fonts' access to their default material, and the
// materials' part in quitting.
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Misc/FontHooks.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/IntShader.h"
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

Texture* MaterialMainTexture(int32_t materialInstanceID)
{
    static const FastPropertyName mainTexture("_MainTex");
    auto* material = dynamic_pptr_cast<Vorix::Material*>(PPtrDereference(materialInstanceID));
    return material != nullptr ? material->GetTexture(mainTexture.index) : nullptr;
}

void ClearAllMaterialPropertySheets()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfClassID(ClassID::Material, &materials);
    for (Object* material : materials)
        static_cast<Vorix::Material*>(material)->ClearPropertySheet();
}
} // namespace

void RegisterShaderClasses()
{
    RegisterClassCallbacksOf<Shader>();
    RegisterClassCallbacksOf<Vorix::Material>();
    RegisterClassCallbacksOf<CGProgram>();
    GetScriptMapperHooks().shaderParsedForm = &ParsedFormOfShader;
    GetFontHooks().materialMainTexture = &MaterialMainTexture;
    GetLevelLoadHooks().clearMaterialPropertySheets = &ClearAllMaterialPropertySheets;
    GetLevelLoadHooks().initShaderSystem = &InitShaderSystem;
}
