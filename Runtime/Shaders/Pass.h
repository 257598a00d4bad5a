// A runtime pass: fixed-function state plus texture stages, light mode and a reference count.
// The render loop makes a pass current with Apply before drawing; passes are shared between
// sub-shaders (fallbacks and UsePass copies take references).
#pragma once

#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/ShaderTexEnv.h"

#include <vector>

#include "Runtime/Utilities/HookTable.h"

class PropertySheet;
class ProgramVariants;
class ShaderMessages;
struct TextureCombiners;

// Values of the LIGHTMODE tag.
enum ShaderLightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrepassBase,
    kLightModePrepassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};

namespace Tessarine
{
class Pass : public ShaderState
{
public:
    enum Type
    {
        kNormalPass = 0,
        kUsePass = 1,
        kGrabPass = 2
    };

    explicit Pass(Type type = kNormalPass);
    // Frees the combiner set.
    ~Pass() override;

    void Retain() { ++m_RefCount; }
    // Deletes the pass when the last reference goes.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Makes the pass current: its state, then its texture stages. The vertex channels a normal
    // pass draws with, null for other kinds.
    const VertexChannelBindings* Apply(const PropertySheet* sheet);
    // Whether the device can run the pass; the first success keeps the combiner set.
    bool IsSupported(const PropertySheet* sheet);
    // False when a program cannot run or the blend factors are beyond the device.
    bool CanBlend() const;
    // The light mode from the LIGHTMODE tag (and REQUIREOPTIONS into the options bit).
    int ParseTags();
    // Completes the pass's channels from its stages and lighting and merges them into accumulator.
    void SetupChannels(VertexChannelBindings& accumulator, const PropertySheet* sheet);
    // Takes a reference on a usable set; an unusable one marks the pass failed.
    void SetProgram(int type, ProgramVariants* variants);

    // Only a UsePass resolves: it fills passes (each referenced) with the passes it names.
    virtual bool Resolve(std::vector<Pass*>& passes, std::vector<int>& referencedShaders, ShaderMessages& messages);

    Type GetType() const { return m_Type; }
    int GetLightMode() const { return m_LightModeAndOptions >> 16; }
    int GetLightModeAndOptions() const { return m_LightModeAndOptions; }
    const TextureCombiners* GetCombiners() const { return m_Combiners; }

    std::vector<ShaderTexEnv> textureStages;

protected:
    void LocateStages(const PropertySheet* sheet, LocatedValues& located) const override;

private:
    void SetupDefaultChannels(const PropertySheet* sheet);
    void SpreadGenericTexCoords(const PropertySheet* sheet);

    Type m_Type;
    TextureCombiners* m_Combiners = nullptr;
    int m_RefCount = 1;
    int m_LightModeAndOptions = 0;
};
} // namespace Tessarine

// The names of the light modes in table order ("ALWAYS", "VERTEX", ...).
const char* GetLightModeName(int mode);

// What a grab pass does, from the camera library, which knows the camera being rendered and
// the temporary render textures: canGrab tells whether grabbing can work on this device, grab
// copies the current camera's screen into _GrabTexture. Grab passes are unsupported (their
// sub-shader falls back) until the hooks are installed.
struct GrabPassHooks : HookTable
{
    GrabPassHooks() : HookTable("GrabPassHooks") {}

    Hook<bool()> canGrab{*this, "canGrab"};
    Hook<void()> grab{*this, "grab"};
};
GrabPassHooks& GetGrabPassHooks();
