// Which mesh vertex channel feeds each target channel of a pass or a GPU program, and the
// lookup of source channel names written in shader text.
#pragma once

#include <cstdint>
#include <string>

class ShaderMessages;

// Target slots: 1 Vertex, 2 Color, 3 Normal, 4 TexCoord (pass-wide), 5-12 TexCoord0-7,
// 13-28 Attr0-15; slot 0 is never a target. Sources: 0 vertex, 1 normal, 2 colour,
// 3 first and 4 second texture coordinates, 5 tangent. A plain value, copied whole.
class VertexChannelBindings
{
public:
    static constexpr int kTargetCount = 29;

    VertexChannelBindings();

    void Bind(int source, int target);
    // Bind after checking that the source may feed the target; a refused pair is reported
    // as an error at line 0 and nothing is recorded.
    bool BindChecked(int source, int target, ShaderMessages& messages);
    void Unbind(int target);
    // Binds every slot of other that is not -1, in slot order.
    void MergeFrom(const VertexChannelBindings& other);

    int slots[kTargetCount];
    // Bit t set when slot t was bound.
    uint32_t targetMask;
    // Bit s set for each source s bound since construction; never cleared.
    uint32_t sourceMask;
};

// VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1, TANGENT in any letter case give 0 to 5; any
// other name gives -1.
int ParseVertexChannelName(const std::string& name);
