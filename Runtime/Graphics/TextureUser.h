// The part of a texture environment (a material's texture property) that its texture writes:
// the environment embeds one, links it into the texture's users list and reads the values.
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class TextureUser
{
public:
    TextureUser() : m_TextureUserNode(this) {}
    // A copy starts unlinked: its place in a users list is not copied.
    TextureUser(const TextureUser& other)
        : m_MipBias(other.m_MipBias), m_UVScale(other.m_UVScale), m_ChangeCount(other.m_ChangeCount),
          m_TextureUserNode(this)
    {
    }
    TextureUser& operator=(const TextureUser& other)
    {
        m_MipBias = other.m_MipBias;
        m_UVScale = other.m_UVScale;
        m_ChangeCount = other.m_ChangeCount;
        return *this;
    }

    // Leaves the texture's users list (no-op when unlinked).
    void UnlinkFromTexture() { m_TextureUserNode.RemoveFromList(); }
    bool IsLinkedToTexture() const { return m_TextureUserNode.IsInList(); }

    float m_MipBias = 0.0f;
    Vector2f m_UVScale{1.0f, 1.0f};
    // Raised by one every time the texture writes the bias or the scale.
    int32_t m_ChangeCount = 0;
    ListNode<TextureUser> m_TextureUserNode;
};
