// One sub-shader of a runtime shader: its passes (shared by reference), tags, vertex channels,
// LOD and the lighting paths its passes serve.
#pragma once

#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <string>
#include <vector>

class PropertySheet;
class ShaderMessages;
namespace Tessarine
{
class Pass;
}

// Lighting paths: the index into a shader's chosen sub-shaders and the bit of a path mask.
enum ShaderLightingPath
{
    kPathVertexLit = 0,
    kPathVertexLightmapped = 1,
    kPathForward = 2,
    kPathDeferredPrepass = 3,
    kLightingPathCount = 4
};

class SubShader
{
public:
    SubShader() = default;
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    // Releases every pass reference.
    ~SubShader();

    // Shares other's passes; the lighting paths and flags start cleared.
    void CopyFrom(const SubShader& other);
    // Takes a reference on the pass.
    void AddPass(Tessarine::Pass* pass);
    void AddPassFront(Tessarine::Pass* pass);
    void FindPassesByName(const std::string& name, std::vector<Tessarine::Pass*>& out) const;
    static bool IsShadowPass(const Tessarine::Pass& pass);

    void ComputeLightingPaths();
    void ComputeChannels(VertexChannelBindings& accumulator, const PropertySheet* sheet);
    // Drops the passes the device cannot run where that is allowed; false when the sub-shader
    // cannot be used.
    bool CanRun(const PropertySheet* sheet);
    void ExpandUsePasses(std::vector<int>& referencedShaders, ShaderMessages& messages);

    const std::vector<Tessarine::Pass*>& GetPasses() const { return m_Passes; }
    int GetPassCount() const { return m_PassCount; }
    int GetLightingPathMask() const { return m_LightingPathMask; }
    bool HasForwardAddPass() const { return m_HasForwardAddPass; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    bool IsShadowOnly() const { return m_ShadowOnly; }
    const VertexChannelBindings& GetChannels() const { return m_Channels; }

    ShaderTagMap tags;
    int lod = 0;

private:
    void RemovePassAt(size_t index);

    std::vector<Tessarine::Pass*> m_Passes;
    int m_PassCount = 0;
    VertexChannelBindings m_Channels;
    int m_LightingPathMask = 0;
    bool m_HasForwardAddPass = false;
    bool m_UsesShadowKeywords = false;
    bool m_ShadowOnly = false;
};
