// The raw GL frame: capture of the engine's draws through interposed GL entry points, and
// their replay as plain GL calls.
#include "bench/RawGLFrame.h"

#include <EGL/egl.h>
#include <GLES/glext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace
{
// OpenGL ES 1.1 guarantees at least two texture units and eight lights. State on higher units or
// lights is neither read nor replayed.
constexpr int kUnits = 2;
constexpr int kLights = 8;

// Holds the one recorder the entry points report to, or null when nothing records. The pointer is
// not owned here.
RawGLFrame*& Recorder()
{
    static RawGLFrame* recorder = nullptr;
    return recorder;
}

// Looks a GL function up past the executable in the loader's search order. Calling it by its plain
// name would reach the definition at the end of this file and recurse.
template <class Function> Function RealEntry(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

// Records are compared bytewise, so they have no padding: flags are ints, padding is spelled out.
struct RawArray
{
    GLint enabled = GL_FALSE;
    GLint size = 0;
    GLint type = 0;
    GLint stride = 0;
    GLint buffer = 0;
    // Five GLints take 20 bytes, so this sixth one brings the pointer to offset 24, a multiple of
    // 8. Without it a 64-bit build would have four indeterminate bytes there, and memcmp could
    // report equal arrays as different.
    GLint padding = 0;
    // A client address when buffer is 0, otherwise a byte offset into that buffer. For recorded
    // draws, CopyClientArray redirects client addresses to the command's own copy.
    const void* pointer = nullptr;
};

// Only the flag has an initializer. ReadState zeroes the floats before filling them, which the
// bytewise comparison relies on for lights that are off.
struct RawLight
{
    GLint enabled = GL_FALSE;
    float ambient[4], diffuse[4], specular[4], position[4], spotDirection[3];
    float spotExponent, spotCutoff, attenuation[3];
};

struct RawUnit
{
    GLint enabled = GL_FALSE;
    GLint binding = 0;
    // One value for each entry of kEnvParameters, at the same index.
    GLint env[15] = {};
    float rgbScale = 1.0f, alphaScale = 1.0f, envColor[4] = {};
    float matrix[16] = {};
    RawArray texCoords;
};

// A snapshot of the fixed-function state around one command. Apply compares two of these field by
// field and issues GL calls just for what changed, so a new field needs a read in ReadState and a
// matching call in Apply.
struct RawGLState
{
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    GLint scissor[4] = {};
    float projection[16] = {};
    float modelview[16] = {};
    GLboolean enables[10] = {};
    // Source factor, then destination factor.
    GLint blend[2] = {};
    GLint depthFunc = 0;
    GLboolean depthMask = GL_TRUE;
    // The culled face, then the front-face winding.
    GLint cull[2] = {};
    GLint alphaFunc = 0;
    float alphaReference = 0.0f;
    GLboolean colorMask[4] = {};
    float color[4] = {};
    // Four colours of four floats in the order of kMaterialParameters, then the shininess at index
    // 16.
    float material[17] = {};
    float lightModelAmbient[4] = {};
    GLint fogMode = 0;
    // The colour in 0 to 3, then start, end and density.
    float fog[7] = {};
    // The clear colour in 0 to 3, then the clear depth.
    float clear[5] = {};
    RawLight lights[kLights];
    RawUnit units[kUnits];
    RawArray vertices, normals, colors;
    GLint elementBuffer = 0;
    // Restored only at the end of a frame.
    GLint arrayBuffer = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint clientActiveTexture = GL_TEXTURE0;
    GLint matrixMode = GL_MODELVIEW;
};

// What the replay has bound where GL keeps one current binding for all units or arrays: the
// active texture unit, the client-side one and the array buffer (-1 while not known).
struct RawGLBindings
{
    // The two texture fields hold unit indices (0 or 1), unlike the fields of the same name in
    // RawGLState, which hold GL enums such as GL_TEXTURE0. Starting at -1 matches no index or
    // buffer name, so the first use issues the call.
    GLint activeTexture = -1;
    GLint clientActiveTexture = -1;
    GLint arrayBuffer = -1;
};

namespace
{
// ReadState and Apply both walk this table, so its order is free, but its length must match
// RawGLState::enables and the loops' bound of 10.
constexpr GLenum kEnableCaps[10] = {GL_LIGHTING, GL_BLEND,          GL_DEPTH_TEST, GL_CULL_FACE,      GL_ALPHA_TEST,
                                    GL_FOG,      GL_COLOR_MATERIAL, GL_NORMALIZE,  GL_RESCALE_NORMAL, GL_SCISSOR_TEST};
constexpr GLenum kEnvParameters[15] = {GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,    GL_COMBINE_ALPHA, GL_SRC0_RGB,
                                       GL_SRC1_RGB,         GL_SRC2_RGB,       GL_SRC0_ALPHA,    GL_SRC1_ALPHA,
                                       GL_SRC2_ALPHA,       GL_OPERAND0_RGB,   GL_OPERAND1_RGB,  GL_OPERAND2_RGB,
                                       GL_OPERAND0_ALPHA,   GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
constexpr GLenum kMaterialParameters[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};

// A disabled array is recorded by its flag alone, leaving the other fields at their defaults. Two
// disabled arrays therefore compare equal whatever stale pointers GL holds, and a newly enabled
// one differs and gets its pointer set.
void ReadArray(GLenum cap, GLenum size, GLenum type, GLenum stride, GLenum buffer, GLenum pointer, RawArray& array)
{
    array.enabled = glIsEnabled(cap);
    if (!array.enabled)
        return;
    // GL has no size query for normals, which have three components by definition; the caller
    // passes 0 for size in that case.
    array.size = 3;
    if (size != 0)
        glGetIntegerv(size, &array.size);
    glGetIntegerv(type, &array.type);
    glGetIntegerv(stride, &array.stride);
    // GL remembers a buffer for each array from the time its pointer was set, which may differ
    // from the buffer bound now.
    glGetIntegerv(buffer, &array.buffer);
    void* where = nullptr;
    glGetPointerv(pointer, &where);
    array.pointer = where;
}

// Runs in the middle of the engine's frame, so it must leave GL as it found it. The selectors for
// texture unit and client unit are read first because the loop over units changes them.
void ReadState(RawGLState& s)
{
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &s.clientActiveTexture);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &s.framebuffer);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    for (int i = 0; i < 10; ++i)
        s.enables[i] = glIsEnabled(kEnableCaps[i]);
    glGetIntegerv(GL_BLEND_SRC, &s.blend[0]);
    glGetIntegerv(GL_BLEND_DST, &s.blend[1]);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cull[0]);
    glGetIntegerv(GL_FRONT_FACE, &s.cull[1]);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaReference);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    // Queries take a single face, while ES 1.1 sets materials for both faces together, so the
    // front face stands for both.
    for (int i = 0; i < 4; ++i)
        glGetMaterialfv(GL_FRONT, kMaterialParameters[i], s.material + 4 * i);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, s.material + 16);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, s.lightModelAmbient);
    glGetIntegerv(GL_FOG_MODE, &s.fogMode);
    glGetFloatv(GL_FOG_COLOR, s.fog);
    glGetFloatv(GL_FOG_START, s.fog + 4);
    glGetFloatv(GL_FOG_END, s.fog + 5);
    glGetFloatv(GL_FOG_DENSITY, s.fog + 6);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, s.clear + 4);
    for (int i = 0; i < kLights; ++i)
    {
        RawLight& light = s.lights[i];
        const GLenum name = GL_LIGHT0 + i;
        // Value-initialization zeroes the floats. A light that is off skips the queries below, and
        // leftover bytes would make it look changed from one command to the next.
        light = RawLight();
        light.enabled = glIsEnabled(name);
        if (!light.enabled)
            continue;
        glGetLightfv(name, GL_AMBIENT, light.ambient);
        glGetLightfv(name, GL_DIFFUSE, light.diffuse);
        glGetLightfv(name, GL_SPECULAR, light.specular);
        // GL returns the position already transformed to eye space by the modelview that was
        // current when it was set.
        glGetLightfv(name, GL_POSITION, light.position);
        glGetLightfv(name, GL_SPOT_DIRECTION, light.spotDirection);
        glGetLightfv(name, GL_SPOT_EXPONENT, &light.spotExponent);
        glGetLightfv(name, GL_SPOT_CUTOFF, &light.spotCutoff);
        glGetLightfv(name, GL_CONSTANT_ATTENUATION, light.attenuation);
        glGetLightfv(name, GL_LINEAR_ATTENUATION, light.attenuation + 1);
        glGetLightfv(name, GL_QUADRATIC_ATTENUATION, light.attenuation + 2);
    }
    for (int u = 0; u < kUnits; ++u)
    {
        RawUnit& unit = s.units[u];
        // The texture enable, binding, environment and matrix queries follow the active unit,
        // while the coordinate array queries follow the client-side one, so both are switched.
        glActiveTexture(GL_TEXTURE0 + u);
        glClientActiveTexture(GL_TEXTURE0 + u);
        unit.enabled = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit.binding);
        for (int i = 0; i < 15; ++i)
            glGetTexEnviv(GL_TEXTURE_ENV, kEnvParameters[i], &unit.env[i]);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &unit.rgbScale);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &unit.alphaScale);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, unit.envColor);
        glGetFloatv(GL_TEXTURE_MATRIX, unit.matrix);
        ReadArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                  GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER,
                  unit.texCoords);
    }
    // Puts the engine's own selection back; otherwise its next texture call would land on the last
    // unit read.
    glActiveTexture(static_cast<GLenum>(s.activeTexture));
    glClientActiveTexture(static_cast<GLenum>(s.clientActiveTexture));
    ReadArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
              GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, s.vertices);
    ReadArray(GL_NORMAL_ARRAY, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, GL_NORMAL_ARRAY_BUFFER_BINDING,
              GL_NORMAL_ARRAY_POINTER, s.normals);
    ReadArray(GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
              GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, s.colors);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &s.elementBuffer);
}

// Bytes per component or index: 4 for float and fixed, 2 for the short types, and 1 for the byte
// types that remain.
int TypeSize(GLint type)
{
    return type == GL_FLOAT || type == GL_FIXED ? 4 : (type == GL_SHORT || type == GL_UNSIGNED_SHORT ? 2 : 1);
}

template <class T> bool Differs(const RawGLState* previous, const T& now, const T RawGLState::*field)
{
    return previous == nullptr || std::memcmp(&(previous->*field), &now, sizeof(T)) != 0;
}

void SetEnabled(GLenum cap, GLint enabled)
{
    if (enabled)
        glEnable(cap);
    else
        glDisable(cap);
}

void SetClientEnabled(GLenum cap, GLint enabled)
{
    if (enabled)
        glEnableClientState(cap);
    else
        glDisableClientState(cap);
}

// The values index kCaps in ApplyArray, so both must keep the same order.
enum class ArrayKind
{
    kVertex,
    kNormal,
    kColor,
    kTexCoord
};

// Expects the client-side unit to be selected already when kind is kTexCoord, as ApplyUnit does.
void ApplyArray(ArrayKind kind, const RawArray& array, const RawArray* previous, RawGLBindings& bindings)
{
    if (previous != nullptr && std::memcmp(previous, &array, sizeof(RawArray)) == 0)
        return;
    constexpr GLenum kCaps[4] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};
    if (previous == nullptr || previous->enabled != array.enabled)
        SetClientEnabled(kCaps[static_cast<int>(kind)], array.enabled);
    if (!array.enabled)
        return;
    // The gl*Pointer calls take the buffer bound at that moment as their source, so the binding
    // has to come first. Arrays sharing a buffer share one bind.
    if (bindings.arrayBuffer != array.buffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array.buffer));
        bindings.arrayBuffer = array.buffer;
    }
    const GLenum type = static_cast<GLenum>(array.type);
    switch (kind)
    {
    case ArrayKind::kVertex:
        glVertexPointer(array.size, type, array.stride, array.pointer);
        break;
    case ArrayKind::kNormal:
        glNormalPointer(type, array.stride, array.pointer);
        break;
    case ArrayKind::kColor:
        glColorPointer(array.size, type, array.stride, array.pointer);
        break;
    case ArrayKind::kTexCoord:
        glTexCoordPointer(array.size, type, array.stride, array.pointer);
        break;
    }
}

// Must run under an identity modelview, which Apply loads, because GL transforms the position and
// spot direction as they are set. A light that was off before gets every parameter, since its
// values were not recorded while off.
void ApplyLight(int index, const RawLight& light, const RawLight* previous)
{
    const GLenum name = GL_LIGHT0 + index;
    if (previous == nullptr || previous->enabled != light.enabled)
        SetEnabled(name, light.enabled);
    if (!light.enabled)
        return;
    glLightfv(name, GL_AMBIENT, light.ambient);
    glLightfv(name, GL_DIFFUSE, light.diffuse);
    glLightfv(name, GL_SPECULAR, light.specular);
    glLightfv(name, GL_POSITION, light.position);
    glLightfv(name, GL_SPOT_DIRECTION, light.spotDirection);
    glLightf(name, GL_SPOT_EXPONENT, light.spotExponent);
    glLightf(name, GL_SPOT_CUTOFF, light.spotCutoff);
    glLightf(name, GL_CONSTANT_ATTENUATION, light.attenuation[0]);
    glLightf(name, GL_LINEAR_ATTENUATION, light.attenuation[1]);
    glLightf(name, GL_QUADRATIC_ATTENUATION, light.attenuation[2]);
}

// Called just before each change to a unit, so a unit with nothing to change costs no
// glActiveTexture.
void SelectUnit(int index, RawGLBindings& bindings)
{
    if (bindings.activeTexture == index)
        return;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + index));
    bindings.activeTexture = index;
}

// Each value of the unit is set on its own when it differs, as a program that keeps its own
// copy of the texture state would.
void ApplyUnit(int index, const RawUnit& unit, const RawUnit* previous, RawGLBindings& bindings)
{
    const bool all = previous == nullptr;
    if (all || previous->enabled != unit.enabled)
    {
        SelectUnit(index, bindings);
        SetEnabled(GL_TEXTURE_2D, unit.enabled);
    }
    if (all || previous->binding != unit.binding)
    {
        SelectUnit(index, bindings);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(unit.binding));
    }
    for (int i = 0; i < 15; ++i)
    {
        if (all || previous->env[i] != unit.env[i])
        {
            SelectUnit(index, bindings);
            glTexEnvi(GL_TEXTURE_ENV, kEnvParameters[i], unit.env[i]);
        }
    }
    if (all || previous->rgbScale != unit.rgbScale)
    {
        SelectUnit(index, bindings);
        glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, unit.rgbScale);
    }
    if (all || previous->alphaScale != unit.alphaScale)
    {
        SelectUnit(index, bindings);
        glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, unit.alphaScale);
    }
    if (all || std::memcmp(previous->envColor, unit.envColor, sizeof unit.envColor) != 0)
    {
        SelectUnit(index, bindings);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, unit.envColor);
    }
    if (all || std::memcmp(previous->matrix, unit.matrix, sizeof unit.matrix) != 0)
    {
        SelectUnit(index, bindings);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(unit.matrix);
        // Apply relies on modelview being the current matrix mode between its steps, so each
        // detour returns to it.
        glMatrixMode(GL_MODELVIEW);
    }
    if (all || std::memcmp(&previous->texCoords, &unit.texCoords, sizeof(RawArray)) != 0)
    {
        // Coordinate arrays follow the client-side unit, which GL keeps apart from the active unit
        // that SelectUnit sets.
        if (bindings.clientActiveTexture != index)
        {
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + index));
            bindings.clientActiveTexture = index;
        }
        ApplyArray(ArrayKind::kTexCoord, unit.texCoords, all ? nullptr : &previous->texCoords, bindings);
    }
}

// Framebuffer objects are an extension in ES 1.1, so the function is looked up through EGL, once.
// Apply leaves the binding alone when the lookup gives null.
PFNGLBINDFRAMEBUFFEROESPROC BindFramebuffer()
{
    static const auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
    return bind;
}
} // namespace

// One recorded clear or draw with the state it ran under. Which fields count depends on kind: mask
// for a clear, first for kDrawArrays, type and indices for kDrawElements.
struct RawGLFrame::Command
{
    enum Kind
    {
        kClear,
        kDrawElements,
        kDrawArrays
    } kind = kClear;
    GLenum mode = 0;
    GLsizei count = 0;
    GLenum type = 0;
    // Points into indexCopy for client-memory indices, otherwise it is the offset into the element
    // buffer.
    const void* indices = nullptr;
    GLint first = 0;
    GLbitfield mask = 0;
    RawGLState state;
    // Copies of client-memory indices and vertex arrays, which the state points into.
    std::vector<uint8_t> indexCopy;
    // Growing the outer vector moves the inner ones without moving their bytes, so pointers
    // already handed to the state stay valid.
    std::vector<std::vector<uint8_t>> arrayCopies;
};

// Defined here, where Command and RawGLState are complete types, because destroying the members
// needs their full definitions.
RawGLFrame::RawGLFrame() = default;
RawGLFrame::~RawGLFrame() = default;

// Only arms the recorder: recording starts at the next glFlush and ends at the one after, so the
// commands cover one whole frame. The earlier end state is kept until the new capture finishes.
void RawGLFrame::BeginCapture()
{
    m_Commands.clear();
    m_Armed = true;
    m_Capturing = false;
    m_HasFrame = false;
    m_DrawCount = 0;
    m_SkippedDraws = 0;
}

void RawGLFrame::KeepEndPixels(int width, int height)
{
    m_PixelsWidth = width;
    m_PixelsHeight = height;
    m_EndPixels.clear();
}

void RawGLFrame::OnClear(GLbitfield mask)
{
    Command& command = m_Commands.emplace_back();
    command.kind = Command::kClear;
    command.mask = mask;
    // Client arrays are not copied, because a clear reads no vertices; replay merely sets those
    // pointers again.
    ReadState(command.state);
}

namespace
{
// Copies the client-memory part of an array the draw reads (vertices 0 to last).
void CopyClientArray(RawArray& array, GLsizei last, std::vector<std::vector<uint8_t>>& copies)
{
    if (!array.enabled || array.buffer != 0 || array.pointer == nullptr)
        return;
    const int element = array.size * TypeSize(array.type);
    const size_t stride = array.stride != 0 ? static_cast<size_t>(array.stride) : static_cast<size_t>(element);
    // The last vertex counts only its own element, not a full stride, so the copy does not run
    // past the end of an interleaved array. With three floats, stride 32 and last 3, that is 3 *
    // 32 + 12 = 108 bytes.
    const size_t bytes = static_cast<size_t>(last) * stride + static_cast<size_t>(element);
    std::vector<uint8_t>& copy = copies.emplace_back(bytes);
    std::memcpy(copy.data(), array.pointer, bytes);
    // The stride stays as recorded, 0 included, because the copy keeps the source's layout.
    array.pointer = copy.data();
}

void CopyClientArrays(RawGLState& state, GLsizei last, std::vector<std::vector<uint8_t>>& copies)
{
    state.normals.size = 3;
    CopyClientArray(state.vertices, last, copies);
    CopyClientArray(state.normals, last, copies);
    CopyClientArray(state.colors, last, copies);
    for (RawUnit& unit : state.units)
        CopyClientArray(unit.texCoords, last, copies);
}

// Tells whether a draw reads vertices from client memory, in which case it can be recorded only if
// its highest index is known.
bool UsesClientArrays(const RawGLState& state)
{
    const auto client = [](const RawArray& a) { return a.enabled && a.buffer == 0; };
    bool any = client(state.vertices) || client(state.normals) || client(state.colors);
    for (const RawUnit& unit : state.units)
        any = any || client(unit.texCoords);
    return any;
}
} // namespace

// Copies client-memory indices and scans them for the highest vertex. For unsigned short indices
// 0, 1, 2, 2, 1, 3 it keeps 12 bytes and vertices 0 to 3. The copies are needed because the engine
// may reuse its memory before the replay.
void RawGLFrame::OnDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    Command command;
    command.kind = Command::kDrawElements;
    command.mode = mode;
    command.count = count;
    command.type = type;
    ReadState(command.state);
    command.indices = indices;
    if (command.state.elementBuffer == 0 && indices != nullptr && count > 0)
    {
        const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(TypeSize(static_cast<GLint>(type)));
        command.indexCopy.assign(static_cast<const uint8_t*>(indices), static_cast<const uint8_t*>(indices) + bytes);
        command.indices = command.indexCopy.data();
        GLsizei last = 0;
        for (GLsizei i = 0; i < count; ++i)
        {
            const GLsizei index = type == GL_UNSIGNED_BYTE ? static_cast<const uint8_t*>(indices)[i]
                                                           : static_cast<const uint16_t*>(indices)[i];
            last = std::max(last, index);
        }
        CopyClientArrays(command.state, last, command.arrayCopies);
    }
    else if (UsesClientArrays(command.state))
    {
        // The indices sit in a GL buffer, which ES 1.1 cannot read back, so the extent of the
        // client arrays is unknown. The draw is counted as skipped and left out of the replay.
        ++m_SkippedDraws;
        return;
    }
    ++m_DrawCount;
    // Moving the command hands over the vectors' storage, so the pointers into indexCopy and
    // arrayCopies still hold.
    m_Commands.push_back(std::move(command));
}

void RawGLFrame::OnDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // Such a draw produces nothing, and a count of 0 could make the last vertex below negative.
    if (count <= 0)
        return;
    Command command;
    command.kind = Command::kDrawArrays;
    command.mode = mode;
    command.first = first;
    command.count = count;
    ReadState(command.state);
    // Vertices are copied from 0, not from first, so the draw replays with its original first.
    // With first 4 and count 6, vertices 0 to 9 are copied.
    CopyClientArrays(command.state, first + count - 1, command.arrayCopies);
    ++m_DrawCount;
    m_Commands.push_back(std::move(command));
}

// The entry point calls this only while armed or capturing. The first flush after BeginCapture
// switches recording on; the second stores the end state and completes the frame.
void RawGLFrame::OnFlush()
{
    if (!m_Capturing)
    {
        m_Armed = false;
        m_Capturing = true;
        return;
    }
    m_EndState = std::make_unique<RawGLState>();
    ReadState(*m_EndState);
    if (m_PixelsWidth > 0 && m_PixelsHeight > 0)
    {
        // Four bytes per RGBA pixel, so 480x320 takes 614400 bytes. Rows are multiples of 4 bytes
        // and need no padding at GL's default pack alignment.
        m_EndPixels.resize(static_cast<size_t>(m_PixelsWidth) * static_cast<size_t>(m_PixelsHeight) * 4);
        glReadPixels(0, 0, m_PixelsWidth, m_PixelsHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_EndPixels.data());
    }
    m_Capturing = false;
    m_HasFrame = true;
}

// Moves GL from state p to state s, or sets everything recorded when p is null. The caller must
// ensure GL really is in state p, or the calls skipped as unchanged would leave wrong values
// behind.
void RawGLFrame::Apply(const RawGLState& s, const RawGLState* p, RawGLBindings& bindings) const
{
    if (Differs(p, s.framebuffer, &RawGLState::framebuffer) && BindFramebuffer() != nullptr)
        BindFramebuffer()(GL_FRAMEBUFFER_OES, static_cast<GLuint>(s.framebuffer));
    if (Differs(p, s.viewport, &RawGLState::viewport))
        glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    if (Differs(p, s.scissor, &RawGLState::scissor))
        glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    // Done before the colour and material below: while GL_COLOR_MATERIAL is on, the ambient and
    // diffuse material follow the current colour.
    for (int i = 0; i < 10; ++i)
    {
        if (p == nullptr || p->enables[i] != s.enables[i])
            SetEnabled(kEnableCaps[i], s.enables[i]);
    }
    if (Differs(p, s.blend, &RawGLState::blend))
        glBlendFunc(static_cast<GLenum>(s.blend[0]), static_cast<GLenum>(s.blend[1]));
    if (Differs(p, s.depthFunc, &RawGLState::depthFunc))
        glDepthFunc(static_cast<GLenum>(s.depthFunc));
    if (Differs(p, s.depthMask, &RawGLState::depthMask))
        glDepthMask(s.depthMask);
    if (Differs(p, s.cull, &RawGLState::cull))
    {
        glCullFace(static_cast<GLenum>(s.cull[0]));
        glFrontFace(static_cast<GLenum>(s.cull[1]));
    }
    if (Differs(p, s.alphaFunc, &RawGLState::alphaFunc) || Differs(p, s.alphaReference, &RawGLState::alphaReference))
        glAlphaFunc(static_cast<GLenum>(s.alphaFunc), s.alphaReference);
    if (Differs(p, s.colorMask, &RawGLState::colorMask))
        glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
    if (Differs(p, s.color, &RawGLState::color))
        glColor4f(s.color[0], s.color[1], s.color[2], s.color[3]);
    // Each material colour is compared on its own, so changing the diffuse does not resend the
    // other three.
    for (int i = 0; i < 4; ++i)
    {
        if (p == nullptr || std::memcmp(p->material + 4 * i, s.material + 4 * i, 4 * sizeof(float)) != 0)
            glMaterialfv(GL_FRONT_AND_BACK, kMaterialParameters[i], s.material + 4 * i);
    }
    if (p == nullptr || p->material[16] != s.material[16])
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.material[16]);
    if (Differs(p, s.lightModelAmbient, &RawGLState::lightModelAmbient))
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, s.lightModelAmbient);
    if (Differs(p, s.fogMode, &RawGLState::fogMode) || Differs(p, s.fog, &RawGLState::fog))
    {
        glFogf(GL_FOG_MODE, static_cast<float>(s.fogMode));
        glFogfv(GL_FOG_COLOR, s.fog);
        glFogf(GL_FOG_START, s.fog[4]);
        glFogf(GL_FOG_END, s.fog[5]);
        glFogf(GL_FOG_DENSITY, s.fog[6]);
    }
    if (Differs(p, s.clear, &RawGLState::clear))
    {
        glClearColor(s.clear[0], s.clear[1], s.clear[2], s.clear[3]);
        glClearDepthf(s.clear[4]);
    }
    if (Differs(p, s.projection, &RawGLState::projection))
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(s.projection);
        glMatrixMode(GL_MODELVIEW);
    }
    // Light positions and directions were read in eye space: set them under an identity modelview.
    if (Differs(p, s.lights, &RawGLState::lights))
    {
        glLoadIdentity();
        for (int i = 0; i < kLights; ++i)
        {
            if (p == nullptr || std::memcmp(&p->lights[i], &s.lights[i], sizeof(RawLight)) != 0)
                ApplyLight(i, s.lights[i], p != nullptr ? &p->lights[i] : nullptr);
        }
    }
    for (int u = 0; u < kUnits; ++u)
        ApplyUnit(u, s.units[u], p != nullptr ? &p->units[u] : nullptr, bindings);
    ApplyArray(ArrayKind::kVertex, s.vertices, p != nullptr ? &p->vertices : nullptr, bindings);
    ApplyArray(ArrayKind::kNormal, s.normals, p != nullptr ? &p->normals : nullptr, bindings);
    ApplyArray(ArrayKind::kColor, s.colors, p != nullptr ? &p->colors : nullptr, bindings);
    if (Differs(p, s.elementBuffer, &RawGLState::elementBuffer))
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(s.elementBuffer));
    // Loaded without a comparison, since the light step may have replaced the modelview with the
    // identity even when the recorded matrix is unchanged.
    glLoadMatrixf(s.modelview);
}

// Repeatable, as each pass starts from an unknown state and sets the first command's in full;
// later commands send only differences. It must not run during a capture: its calls go through the
// entry points below, which would append to m_Commands while it is being walked.
void RawGLFrame::Replay()
{
    const RawGLState* previous = nullptr;
    RawGLBindings bindings;
    glMatrixMode(GL_MODELVIEW);
    for (const Command& command : m_Commands)
    {
        Apply(command.state, previous, bindings);
        previous = &command.state;
        switch (command.kind)
        {
        case Command::kClear:
            glClear(command.mask);
            break;
        case Command::kDrawElements:
            glDrawElements(command.mode, command.count, command.type, command.indices);
            break;
        case Command::kDrawArrays:
            glDrawArrays(command.mode, command.first, command.count);
            break;
        }
    }
    glFlush();
}

// Needed after replays and before the engine draws again, since a replay leaves GL in the last
// command's state, possibly with array pointers into the recorded copies. Does nothing until a
// capture has completed once.
void RawGLFrame::RestoreEndState()
{
    if (m_EndState == nullptr)
        return;
    RawGLBindings bindings;
    Apply(*m_EndState, nullptr, bindings);
    // These selectors come last because Apply changes them on its way; the array buffer in
    // particular is rebound for each pointer that needs another one.
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_EndState->arrayBuffer));
    glActiveTexture(static_cast<GLenum>(m_EndState->activeTexture));
    glClientActiveTexture(static_cast<GLenum>(m_EndState->clientActiveTexture));
    glMatrixMode(static_cast<GLenum>(m_EndState->matrixMode));
}

// Replaces any earlier recorder; null stops recording. The recorder must outlive its registration,
// as the entry points use it on each call.
void SetRawGLFrameRecorder(RawGLFrame* recorder)
{
    Recorder() = recorder;
}

// The interposed entry points: the executable's definitions take the place of the GL library's
// for every caller linked into it, record while a capture runs, and forward to the library.
extern "C"
{
GL_API void GL_APIENTRY glClear(GLbitfield mask)
{
    static const auto real = RealEntry<void (*)(GLbitfield)>("glClear");
    // Recording comes before the real call, while the state and client memory are still those the
    // command will use.
    if (Recorder() != nullptr && Recorder()->IsCapturing())
        Recorder()->OnClear(mask);
    real(mask);
}

GL_API void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = RealEntry<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    if (Recorder() != nullptr && Recorder()->IsCapturing())
        Recorder()->OnDrawElements(mode, count, type, indices);
    real(mode, count, type, indices);
}

GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = RealEntry<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (Recorder() != nullptr && Recorder()->IsCapturing())
        Recorder()->OnDrawArrays(mode, first, count);
    real(mode, first, count);
}

GL_API void GL_APIENTRY glFlush()
{
    static const auto real = RealEntry<void (*)()>("glFlush");
    // An armed recorder must hear the flush too, because that is what starts the capture. The end
    // state and pixels are read before the flush is forwarded.
    if (Recorder() != nullptr && (Recorder()->IsCapturing() || Recorder()->IsArmed()))
        Recorder()->OnFlush();
    real();
}
}
