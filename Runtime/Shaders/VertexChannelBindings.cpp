// Vertex channel binding tables and the source channel names.
#include "Runtime/Shaders/VertexChannelBindings.h"

#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Utilities/StringUtility.h"

#include <iterator>

namespace
{

// Keeps a table from target slot to source channel, with two bit masks that summarise it. Bind
// does the writing: BindChecked reaches it after the pairing rules below accept the pair, while
// MergeFrom calls it directly. Callers of Bind and Unbind must pass a target from 0 to 28, since
// neither checks the index.
constexpr int kTargetVertex = 1;
constexpr int kTargetColor = 2;
constexpr int kTargetNormal = 3;
constexpr int kTargetTexCoord = 4;
constexpr int kTargetLastTexCoord = 12;
constexpr int kTargetFirstAttr = 13;
constexpr int kTargetLastAttr = 28;

constexpr int kSourceVertex = 0;
constexpr int kSourceNormal = 1;
constexpr int kSourceColor = 2;
constexpr int kSourceTexCoord0 = 3;
constexpr int kSourceTangent = 5;

bool IsValidBinding(int source, int target)
{
    // Tested first, so a generic attribute takes whatever source is given: colour (2) may feed 13,
    // yet is refused for 3.
    if (target >= kTargetFirstAttr && target <= kTargetLastAttr)
    {
        return true;
    }
    if (source == kSourceVertex)
    {
        return target == kTargetVertex;
    }
    if (source == kSourceNormal)
    {
        return target == kTargetNormal;
    }
    if (source == kSourceColor)
    {
        return target == kTargetColor;
    }
    // Tangents travel as texture coordinates: 5 to 4 is accepted, 5 to 1 refused.
    if (source >= kSourceTexCoord0 && source <= kSourceTangent)
    {
        return target >= kTargetTexCoord && target <= kTargetLastTexCoord;
    }
    return false;
}

} // namespace

VertexChannelBindings::VertexChannelBindings() : targetMask(0), sourceMask(0)
{
    for (int& slot : slots)
    {
        slot = -1;
    }
}

void VertexChannelBindings::Bind(int source, int target)
{
    slots[target] = source;
    targetMask |= 1u << target;
    // Keeps the shift within the mask's 32 bits; a source outside it still fills the slot.
    if (source >= 0 && source < 32)
    {
        sourceMask |= 1u << source;
    }
}

bool VertexChannelBindings::BindChecked(int source, int target, ShaderMessages& messages)
{
    if (!IsValidBinding(source, target))
    {
        messages.Add(FormatToString("Invalid channel binding (%d to %d)", source, target), 0, false, false);
        return false;
    }
    Bind(source, target);
    return true;
}

void VertexChannelBindings::Unbind(int target)
{
    slots[target] = -1;
    targetMask &= ~(1u << target);
}

void VertexChannelBindings::MergeFrom(const VertexChannelBindings& other)
{
    for (int target = 0; target < kTargetCount; ++target)
    {
        // An unbound slot must not overwrite this table's own binding; where both have one,
        // other's source wins.
        if (other.slots[target] != -1)
        {
            Bind(other.slots[target], target);
        }
    }
}

int ParseVertexChannelName(const std::string& name)
{
    // The order must match the kSource constants, because the index found is returned as the
    // source: "tangent" gives 5.
    static const char* const kNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    const std::string upper = ToUpperCopy(name);
    for (int index = 0; index < static_cast<int>(std::size(kNames)); ++index)
    {
        if (upper == kNames[index])
        {
            return index;
        }
    }
    return -1;
}
