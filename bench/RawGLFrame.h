// A plain OpenGL ES 1.1 program's frame made from what the engine drew: while capturing, every
// clear and draw call the process makes records the fixed-function state it runs under (matrices,
// lights, material, blending, depth, culling, fog, texture units and their environments, vertex
// arrays; client-memory arrays and indices are copied). Replay then issues the same clears and
// draws directly, setting only the state that differs from the previous draw, and flushes the
// frame as the player's present does.
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

struct RawGLState;
struct RawGLBindings;

class RawGLFrame
{
public:
    RawGLFrame();
    ~RawGLFrame();
    RawGLFrame(const RawGLFrame&) = delete;
    RawGLFrame& operator=(const RawGLFrame&) = delete;

    // Records the calls made between the next two flushes: the engine presents the previous
    // frame at the start of each frame, so that is one whole frame.
    void BeginCapture();
    bool IsArmed() const { return m_Armed; }
    bool IsCapturing() const { return m_Capturing; }
    bool HasFrame() const { return m_HasFrame; }

    // The recorded frame through plain GL calls, ending with a flush.
    void Replay();
    // Puts GL back into the state the engine left it in at the end of the recorded frame, so the
    // engine's state caches stay true.
    void RestoreEndState();

    // While width and height are not zero, the end of each capture also reads back the frame's
    // pixels (RGBA) as the engine left them before the present.
    void KeepEndPixels(int width, int height);
    const std::vector<uint8_t>& GetEndPixels() const { return m_EndPixels; }

    size_t GetDrawCount() const { return m_DrawCount; }
    // Draws whose vertex data could not be copied (client arrays with indices in a buffer).
    size_t GetSkippedDrawCount() const { return m_SkippedDraws; }

    // Called by the interposed GL entry points.
    void OnClear(GLbitfield mask);
    void OnDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void OnDrawArrays(GLenum mode, GLint first, GLsizei count);
    void OnFlush();

private:
    struct Command;
    void Apply(const RawGLState& state, const RawGLState* previous, RawGLBindings& bindings) const;

    std::vector<Command> m_Commands;
    std::unique_ptr<RawGLState> m_EndState;
    std::vector<uint8_t> m_EndPixels;
    int m_PixelsWidth = 0;
    int m_PixelsHeight = 0;
    bool m_Armed = false;
    bool m_Capturing = false;
    bool m_HasFrame = false;
    size_t m_DrawCount = 0;
    size_t m_SkippedDraws = 0;
};

// The one frame recorder the interposed GL entry points report to (null: they only forward).
void SetRawGLFrameRecorder(RawGLFrame* recorder);
