// The runtime form of a shader: its sub-shaders in order of preference, the default property
// values, fallback and dependency shaders, the sub-shader chosen for each lighting path and the
// render queue. Also the shader-system globals.
#pragma once

#include "Runtime/Shaders/SubShader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PropertyDescriptionList;
class PropertySheet;
class ShaderMessages;

class IntShader
{
public:
    IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;
    ~IntShader();

    // Appends the fallback's sub-shaders, expands UsePass, checks dependencies, rebuilds the
    // default sheet and drops the sub-shaders the device cannot run. shaderName names this
    // shader in the messages.
    bool ResolveFallbacks(const std::string& shaderName, ShaderMessages& messages);
    // Chooses the sub-shader of each lighting path and reads the queue and projector tags.
    void PostLoad();
    void SetMaximumLOD(int lod);
    int FindTag(int tagNameId, bool firstOnly) const;
    // A copy of the default sheet, for a material.
    std::unique_ptr<PropertySheet> CreatePropertySheet() const;

    // Takes ownership.
    void AddSubShader(std::unique_ptr<SubShader> subShader);
    void SetPropertyDescriptions(std::unique_ptr<PropertyDescriptionList> descriptions);

    const std::vector<std::unique_ptr<SubShader>>& GetSubShaders() const { return m_SubShaders; }
    const PropertySheet* GetPropertySheet() const { return m_PropertySheet.get(); }
    int GetActiveSubShaderIndex(int path) const { return m_ActiveSubShader[path]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    const std::vector<int>& GetReferencedShaders() const { return m_ReferencedShaders; }

    std::string fallbackName;
    bool fallbackOff = false;
    // (name, shader name) pairs.
    std::vector<std::pair<std::string, std::string>> dependencies;

private:
    int FindActiveSubShader(int path, int limit) const;
    void ReadQueueTag();

    std::unique_ptr<PropertySheet> m_PropertySheet;
    std::unique_ptr<PropertyDescriptionList> m_PropertyDescriptions;
    std::vector<std::unique_ptr<SubShader>> m_SubShaders;
    int m_MaximumLOD = -1;
    int m_ActiveSubShader[kLightingPathCount] = {-1, -1, -1, -1};
    int m_RenderQueue = 2000;
    bool m_IgnoreProjector = false;
    std::vector<int> m_ReferencedShaders;
};

// The render queue a name gives ("Transparent+1" is 3001); false when it names no queue.
bool ParseRenderQueueName(const std::string& name, int& queue);

// Finding shaders by name for fallbacks, dependencies and UsePass: the script mapper's lookup,
// unless a finder was installed (tests install one; null restores the mapper's).
using ShaderFinderFunction = IntShader* (*)(const std::string& name, int32_t* outInstanceID);
void SetShaderFinder(ShaderFinderFunction finder);
IntShader* FindShaderByName(const std::string& name, int32_t* outInstanceID);

// Shader-system start-up (once per run) and clean-up.
void InitShaderSystem();
void CleanupShaderSystem();
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);
