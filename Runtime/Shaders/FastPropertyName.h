// A shader property name resolved once to a small dense id, so property sheets,
// materials and the graphics device key their tables by integer instead of by text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FastPropertyName
{
public:
    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Looks the name up, registering it with the next id when it is new. Safe on any thread.
    void Init(const char* name);
    // The registered text, or "<noninit>" for an uninitialised or unknown index.
    std::string GetName() const;

    bool IsValid() const { return index != -1; }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    // Frees the names at the shader system's clean-up.
    static void Cleanup();
    // Changes with every clean-up, after which names get their ids anew: an id kept outside
    // holds only while this is what it was when the id was looked up. Read without the lock.
    static uint32_t GetGeneration();
    static size_t GetRegisteredCount();

    // -1 until initialised.
    int32_t index = -1;
};
