// The client vertex arrays of a draw: which arrays a pass's channel bindings need, enabled
// and disabled by difference with the previous draw, and pointed at the layout's channels.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceState.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <GLES/gl.h>

#include <algorithm>

namespace
{
struct ChannelFormat
{
    GLint components;
    GLenum type;
};

const ChannelFormat kChannelFormats[kShaderChannelCount] = {{3, GL_FLOAT}, {3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE},
                                                            {2, GL_FLOAT}, {2, GL_FLOAT}, {4, GL_FLOAT}};

constexpr uint32_t Bit(int target)
{
    return 1u << target;
}

static_assert(VertexChannelBindings::kTargetCount <= 32, "the targets are bits of one word");

// The lowest target of a non-empty mask.
int LowestTarget(uint32_t targets)
{
    return __builtin_ctz(targets);
}

constexpr uint32_t kTexCoordTargets = 0xFFu << kVertexTargetTexCoord0;
// The inputs a fixed-function draw reads: position, colour, normal and the unit texture coordinates.
constexpr uint32_t kReadTargets =
    Bit(kVertexTargetPosition) | Bit(kVertexTargetColor) | Bit(kVertexTargetNormal) | kTexCoordTargets;

GLenum ClientArrayOf(int target)
{
    switch (target)
    {
    case kVertexTargetPosition:
        return GL_VERTEX_ARRAY;
    case kVertexTargetColor:
        return GL_COLOR_ARRAY;
    case kVertexTargetNormal:
        return GL_NORMAL_ARRAY;
    default:
        return GL_TEXTURE_COORD_ARRAY;
    }
}

// The targets whose source a draw lacks. Tangents are not in the missing mask of a draw, so
// every source is also checked for presence in the layout (an absent channel has neither a
// pointer nor a stride; a present one at offset 0 of a GL buffer still has its stride).
uint32_t MissingTargets(uint32_t missingChannels)
{
    uint32_t targets = 0;
    if (missingChannels & kShaderChannelsVertex)
        targets |= Bit(kVertexTargetPosition);
    if (missingChannels & kShaderChannelsColor)
        targets |= Bit(kVertexTargetColor);
    if (missingChannels & kShaderChannelsNormal)
        targets |= Bit(kVertexTargetNormal);
    if (missingChannels & kShaderChannelsTexCoord0)
        targets |= Bit(kVertexTargetTexCoord0);
    if (missingChannels & kShaderChannelsTexCoord1)
        targets |= Bit(kVertexTargetTexCoord0 + 1);
    return targets;
}

bool IsChannelPresent(void* const channels[], const uint16_t strides[], int channel)
{
    return channel >= 0 && channel < kShaderChannelCount && (channels[channel] != nullptr || strides[channel] != 0);
}

void SwitchClientArray(GfxDeviceState& state, int target, bool enable)
{
    if (target >= kVertexTargetTexCoord0)
        state.SetClientActiveUnit(target - kVertexTargetTexCoord0);
    if (enable)
        glEnableClientState(ClientArrayOf(target));
    else
        glDisableClientState(ClientArrayOf(target));
}

void SetArrayPointer(GfxDeviceState& state, int target, int channel, void* const channels[], const uint16_t strides[])
{
    const ChannelFormat& format = kChannelFormats[channel];
    const GLsizei stride = strides[channel] != 0 ? strides[channel] : GetVertexChannelSize(channel);
    // Positions and normals of texgen units become three-component coordinates.
    state.SetArrayPointer(target, format.components, format.type, stride, channels[channel]);
}
} // namespace

void GfxDevice::BindVertexChannelArrays(const VertexChannelBindings& bindings, void* const channels[],
                                        const uint16_t strides[], uint32_t missingChannels)
{
    GfxDeviceState& state = *m_State;
    const int unitCount = GetGraphicsCaps().maxTexUnits;
    const uint32_t unitTargets = (unitCount >= kMaxSupportedTextureUnits ? 0xFFu : (1u << unitCount) - 1)
                                 << kVertexTargetTexCoord0;
    const uint32_t usable = (kReadTargets & ~kTexCoordTargets) | unitTargets;

    // Only the targets a draw can read are looked at, lowest first as GL is told of them: a
    // binding names few of its many targets.
    int sources[VertexChannelBindings::kTargetCount];
    uint32_t needed = bindings.targetMask & usable & ~MissingTargets(missingChannels);
    for (uint32_t rest = needed; rest != 0; rest &= rest - 1)
    {
        const int target = LowestTarget(rest);
        sources[target] = bindings.slots[target];
        if (!IsChannelPresent(channels, strides, sources[target]))
            needed &= ~Bit(target);
    }

    // Units that generate coordinates from positions or normals are fed those channels.
    const bool usesPositions =
        (bindings.sourceMask & kShaderChannelsVertex) != 0 && IsChannelPresent(channels, strides, kShaderChannelVertex);
    const bool usesNormals =
        (bindings.sourceMask & kShaderChannelsNormal) != 0 && IsChannelPresent(channels, strides, kShaderChannelNormal);
    const int texGenUnits = usesPositions || usesNormals ? std::min<int>(unitCount, kMaxSupportedTextureUnits) : 0;
    for (int unit = 0; unit < texGenUnits; ++unit)
    {
        const TextureUnitState& cache = state.textures[unit];
        if (!cache.enabled)
            continue;
        const int target = kVertexTargetTexCoord0 + unit;
        if (usesPositions && cache.GeneratesTexCoords())
            sources[target] = kShaderChannelVertex;
        else if (usesNormals && cache.MapsSphere())
            sources[target] = kShaderChannelNormal;
        else
            continue;
        needed |= Bit(target);
    }

    for (uint32_t changed = needed ^ state.enabledClientArrays; changed != 0; changed &= changed - 1)
    {
        const int target = LowestTarget(changed);
        SwitchClientArray(state, target, (needed & Bit(target)) != 0);
    }
    for (uint32_t rest = needed; rest != 0; rest &= rest - 1)
    {
        const int target = LowestTarget(rest);
        SetArrayPointer(state, target, sources[target], channels, strides);
    }
    state.enabledClientArrays = needed;
}

void GfxDevice::DisableVertexClientArrays()
{
    GfxDeviceState& state = *m_State;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const int unitCount = GetGraphicsCaps().maxTexUnits;
    for (int unit = 0; unit < unitCount; ++unit)
    {
        state.SetClientActiveUnit(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    state.enabledClientArrays = 0;
}

void GfxDevice::BindArrayBuffer(unsigned buffer)
{
    m_State->BindArrayBuffer(buffer);
}

void GfxDevice::ForgetArrayBuffer(unsigned buffer)
{
    m_State->ForgetArrayBuffer(buffer);
}
