// Per-frame counters of the graphics device: state changes made and skipped, draw calls
// with their triangles, vertices and time, and the memory the screen and render textures use.
#pragma once

#include <cstdint>

class GfxDeviceStats
{
public:
    // Kinds of state change; the device counts the named ones, the others stay 0.
    enum StateChange
    {
        kStateTexture = 3,
        kStateLight = 4,
        kStateVBOUpload = 6,
        kStateVBOUploadBytes = 7,
        // Render-target switches made by the render-surface code.
        kStateRenderTarget = 8,
        kStateChangeCount = 10
    };

    struct StateChanges
    {
        int counts[kStateChangeCount] = {};
    };

    struct DrawStats
    {
        int calls = 0;
        int triangles = 0;
        int primitives = 0;
        int vertices = 0;
        // In ticks of the statistics clock (nanoseconds).
        int64_t drawTicks = 0;
    };

    struct MemoryStats
    {
        int screenWidth = 0;
        int screenHeight = 0;
        int screenSamples = 0;
        int screenBytes = 0;
        int renderTextureBytes = 0;
    };

    // Bytes per pixel of the front buffer and of the depth buffer, and the sample count.
    struct ScreenBuffers
    {
        int frontBytes = 0;
        int depthBytes = 0;
        int samples = 0;
    };

    // Zeroes the changes, the skipped changes and the draw counters; memory and clock stay.
    void ResetFrame();

    void AddChange(StateChange kind, int amount = 1) { m_Changes.counts[kind] += amount; }
    void AddRedundantChange(StateChange kind, int amount = 1) { m_RedundantChanges.counts[kind] += amount; }
    // A primitive count of 0 or below stands for the triangle count.
    void AddDrawCall(int triangles, int vertices, int64_t ticks, int primitives);

    void SetScreenMemory(int width, int height, int colorBytes, const ScreenBuffers& buffers);
    void AddRenderTextureBytes(int bytes) { m_Memory.renderTextureBytes += bytes; }
    void ClearRenderTextureBytes() { m_Memory.renderTextureBytes = 0; }

    // Turning timing on starts a stretch of active time; turning it off adds the stretch.
    void SetTimingActive(bool active);
    bool IsTimingActive() const { return m_TimingActive; }
    float GetActiveSeconds() const { return m_ActiveSeconds; }

    const StateChanges& GetChanges() const { return m_Changes; }
    const StateChanges& GetRedundantChanges() const { return m_RedundantChanges; }
    const DrawStats& GetDrawStats() const { return m_Draws; }
    const MemoryStats& GetMemoryStats() const { return m_Memory; }

    // The statistics clock: monotonic, in nanoseconds.
    static int64_t GetTicks();

private:
    StateChanges m_Changes;
    StateChanges m_RedundantChanges;
    DrawStats m_Draws;
    MemoryStats m_Memory;
    double m_TimingStart = 0.0;
    float m_ActiveSeconds = 0.0f;
    bool m_TimingActive = false;
};
