// The shader asset: shader text that is parsed into a runtime shader when it loads or its text
// is replaced, with the shader's default property values, its level-of-detail limits and the
// materials that use it. A text that cannot be built shares the magenta error shader.
#pragma once

#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/VorixPropertySheet.h"
#include "Runtime/Utilities/LinkedList.h"

#include <string>

class IntShader;
class PropertySheet;
class VertexChannelBindings;
namespace Tessarine
{
class Pass;
}
namespace Vorix
{
class Material;
}

class Shader : public TextAsset
{
    VORIX_OBJECT_CLASS(Shader, TextAsset)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    Shader(BaseAllocator* allocator, ObjectCreationMode mode);
    ~Shader() override;

    // Parses the stored text and refills the default properties.
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    // The name written in the shader text, not the asset name.
    const char* GetName() const override { return m_ShaderName.c_str(); }
    const std::string& GetScriptClassName() const override { return m_ShaderName; }
    // Replacing the text through the text-asset path parses it.
    void SetScriptText(const std::string& text) override { SetScript(text); }

    using TextAsset::SetScript;
    // Stores the text unchanged, parses it and rebuilds the defaults; false when the text
    // gave no usable runtime shader.
    bool SetScript(const std::string& text);
    void Parse(const char* text, size_t length);
    void BuildDefaultProperties();

    bool IsSupported() const;
    IntShader* GetParsedForm() const { return m_Parsed; }
    // Pass passIndex of sub-shader subShaderIndex made current; callers check the counts.
    // The vertex channels the pass takes, or null when its set-up failed.
    const VertexChannelBindings* SetPass(int subShaderIndex, int passIndex, const PropertySheet* sheet) const;
    // A copy of the parsed defaults, owned by the caller.
    std::unique_ptr<PropertySheet> CreatePropertySheet() const;
    void AddMaterialUser(ListNode<Vorix::Material>& node);
    int FindSubShaderByTag(int tagId, int valueId) const;

    int GetMaximumLOD() const;
    void SetMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);

    const VorixPropertySheet& GetDefaultProperties() const { return m_DefaultProperties; }
    VorixPropertySheet& GetDefaultProperties() { return m_DefaultProperties; }
    Tessarine::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Tessarine::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }

    // The first pass, over every sub-shader, whose LIGHTMODE tag names the light mode.
    static Tessarine::Pass* FindPassWithLightMode(const IntShader& shader, int lightMode);
    // The hidden shader materials use when they have none; made on first use.
    static Shader* GetDefault();
    // The runtime shader every failed shader shares; null before the first shader exists.
    static IntShader* GetErrorShader();
    // Engine shutdown: the shared error shader is about to be deleted.
    void ForgetErrorShader();

private:
    void DeleteParsedForm();
    // Materials whose queue is not set on them take the shader's queue, now fixed.
    void RefreshMaterialQueues();

    IntShader* m_Parsed = nullptr;
    Tessarine::Pass* m_ShadowCasterPass = nullptr;
    Tessarine::Pass* m_ShadowCollectorPass = nullptr;
    VorixPropertySheet m_DefaultProperties;
    ListHead<Vorix::Material> m_Users;
    std::string m_ShaderName;
};

// Engine shutdown: deletes the error shader and clears the shader-system tables.
void DestroyErrorShader();
