// A material: a shader and the values of its properties. The saved values build, on first
// use, the run-time property sheet its passes read; copies per object, creation from a shader
// or shader text, and the per-draw property block.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VorixPropertySheet.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <string>

class PropertySheet;
class VertexChannelBindings;
class Texture;

namespace Vorix
{
class Material : public NamedObject
{
    VORIX_OBJECT_CLASS(Material, NamedObject)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    // Bit 31 of the render-queue word: the queue was set on the material.
    static constexpr int32_t kQueueSetOnMaterial = int32_t(0x80000000u);

    Material(BaseAllocator* allocator, ObjectCreationMode mode);
    ~Material() override;

    // After loading or creation the run-time sheet is dropped and rebuilt on next use.
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;

    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    // The material's shader, or the default shader when it has none or it cannot be found.
    Shader* GetShader() const;
    void SetShader(Shader* shader);

    void BuildProperties();
    void ClearPropertySheet();
    // The run-time sheet, built when needed.
    PropertySheet& GetProperties();
    bool HasPropertySheet() const { return m_Sheet != nullptr; }

    int GetPassCount() const;
    int GetRenderQueue();
    // The queue as set from scripts: kept through shader changes.
    void SetCustomRenderQueue(int queue) { m_RenderQueue = queue | kQueueSetOnMaterial; }
    int32_t GetRenderQueueWord() const { return m_RenderQueue; }
    void SetRenderQueueWord(int32_t word) { m_RenderQueue = word; }
    std::string GetTag(const std::string& tagName, bool firstSubShaderOnly, const std::string& defaultValue) const;

    // The vertex channels the pass takes, or null when its set-up failed.
    const VertexChannelBindings* SetPass(int passIndex);
    void SetPassWithShader(int passIndex, Shader& shader, int subShaderIndex);

    bool HasProperty(int nameId);
    float GetFloat(int nameId);
    void SetFloat(int nameId, float value);
    ColorRGBAf GetColor(int nameId);
    void SetColor(int nameId, const ColorRGBAf& color);
    void SetColorComponent(int nameId, int index, float value);
    Matrix4x4f GetMatrix(int nameId);
    void SetMatrix(int nameId, const Matrix4x4f& matrix);
    Texture* GetTexture(int nameId) const;
    void SetTexture(int nameId, Texture* texture);
    Vector2f GetTextureScale(int nameId) const;
    Vector2f GetTextureOffset(int nameId) const;
    Vector2f GetTexturePivot(int nameId) const;
    void SetTextureScale(int nameId, const Vector2f& scale);
    void SetTextureOffset(int nameId, const Vector2f& offset);
    void SetTextureRotation(int nameId, float degrees);
    // Index 0..3: scale x, scale y, offset x, offset y.
    void SetTextureScaleOffsetComponent(int nameId, int index, float value);

    const VorixPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VorixPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    int GetInstanceOwner() const { return m_InstanceOwner; }

    // A new material with a run-time instance ID, reset and awoken with the mode.
    static Material* NewMaterial(AwakeFromLoadMode awakeMode);
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateFromMaterial(Material& source, int hideFlags);
    // A new shader made of the text, and a material of it.
    static Material* CreateFromShaderText(const std::string& text, int hideFlags);
    void CopyPropertiesFromMaterial(Material& source);
    // The owner's own copy of the material (null: the built-in default material), made on the
    // first call and returned again afterwards.
    static Material* GetInstantiatedMaterial(Material* material, const Object* owner, bool quiet);
    // The hidden material drawn for renderers without one.
    static Material* GetDefault();

private:
    VorixTexEnv* FindSavedTexEnv(int nameId);
    const VorixTexEnv* FindSavedTexEnv(int nameId) const;
    // The shader m_Shader names, null when none can be loaded (the default shader is not used).
    Shader* DereferenceShader() const;

    PPtr<Shader> m_Shader;
    std::unique_ptr<PropertySheet> m_Sheet;
    int32_t m_RenderQueue = 2000;
    int m_InstanceOwner = 0;
    VorixPropertySheet m_SavedProperties;
    ListNode<Material> m_ShaderLink;
};
} // namespace Vorix

// The built-in material resource of the file name, null when none loads.
Vorix::Material* GetBuiltinMaterial(const std::string& name);
