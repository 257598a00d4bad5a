// The identifier of a network view: a scene ID (with the level prefix it was loaded with) or
// an allocated ID, with its packed wire form (16 or 32 bits) and its text form.
#pragma once

#include <cstdint>
#include <string>

namespace NetKit
{
class BitStream;
}

struct NetworkViewID
{
    enum Type : int32_t
    {
        kAllocatedID = 0,
        kSceneID = 1,
    };

    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    int32_t m_Type = kAllocatedID;

    static NetworkViewID GetUnassigned() { return NetworkViewID(); }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, kAllocatedID}; }
    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix) { return {levelPrefix, id, kSceneID}; }

    bool IsUnassigned() const { return *this == NetworkViewID(); }
    bool IsScene() const { return m_Type == kSceneID; }

    // The shortest form that holds the value; a value that fits no form writes nothing.
    void Write(NetKit::BitStream& stream) const;
    // False (and the value all zero) when the stream holds too few bits for the form.
    bool Read(NetKit::BitStream& stream);

    // "SceneID: %d Level Prefix: %d" or "AllocatedID: %d".
    std::string ToString() const;

    bool operator==(const NetworkViewID& other) const = default;

    static const char* GetTypeString() { return "NetworkViewID"; }
    // Files keep the ID and the type; the level prefix comes from the level being loaded.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(reinterpret_cast<int32_t&>(m_ID), "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};
