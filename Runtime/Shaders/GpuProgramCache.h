// Vertex and fragment program texts shared between passes through one cache keyed by the text.
// This device runs no GPU program: every kind of text is recognised only to be left out, and
// the cache never holds a program object.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class ShaderMessages;

// A program object the cache shares; counted by the passes' programs that hold it.
class GpuProgramObject
{
public:
    GpuProgramObject() = default;
    GpuProgramObject(const GpuProgramObject&) = delete;
    GpuProgramObject& operator=(const GpuProgramObject&) = delete;
    virtual ~GpuProgramObject() = default;

    int refCount = 1;
    std::map<std::string, GpuProgramObject*>::iterator cacheEntry;
};

class GpuProgramCache
{
public:
    // The shared program of the text, or null; unknown texts are reported into errors once.
    GpuProgramObject* GetOrCreate(const std::string& text, ShaderMessages& errors);
    void Release(GpuProgramObject* program);

    int GetHits() const { return m_Hits; }
    int GetMisses() const { return m_Misses; }

private:
    std::map<std::string, GpuProgramObject*> m_Programs;
    int m_Hits = 0;
    int m_Misses = 0;
};

// The process-wide cache; it lives for the whole run.
GpuProgramCache& GetGpuProgramCache();

// 0 when the text starts with a recognised program prefix, 1 otherwise.
int ClassifyGpuProgramText(const std::string& text);
