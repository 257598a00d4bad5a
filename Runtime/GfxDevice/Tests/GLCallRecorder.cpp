// GL entry points of the test executable: each records itself and forwards to the next
// definition in the process, the driver's. The device's own code links against these because
// they are part of the executable.
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <type_traits>

namespace
{
// Stands between the code under test and the driver: an entry point defined here notes its name
// and arguments while recording is on, then passes the call on. glGetString, glGetIntegerv and
// glGenBuffers can answer from fakes instead of asking the driver. The switches, the call list and
// the fakes live in one RecorderState reached through State(), which the GLCallRecorder functions
// set and read. Stopping keeps the recorded calls, and fakes stay in force until changed or reset,
// so tests have to clear up both.
struct RecorderState
{
    bool recording = false;
    std::vector<GLCall> calls;
    std::map<GLenum, std::string> strings;
    std::map<GLenum, GLint> integers;
    bool failGenBuffers = false;
    GLuint reusedBufferName = 0;
};

// The state is built on first use, so a GL call made while other static objects are still being
// set up finds it ready.
RecorderState& State()
{
    static RecorderState state;
    return state;
}

// Turns any GL argument into a double so that one list type fits all signatures. Floats and 32-bit
// integers convert exactly. A pointer becomes its address and the data behind it is not kept:
// glLoadMatrixf records where the matrix was, not its values.
template <typename T> double AsNumber(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<double>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<double>(value);
}

struct Recorder
{
    const char* name;

    // Taking the arguments through the call operator lets the macro paste a parenthesised list
    // straight after Recorder{...}. For glFlush the list is (), which records a call with no
    // arguments.
    template <typename... T> void operator()(T... args) const
    {
        RecorderState& state = State();
        if (state.recording)
            state.calls.push_back(GLCall{name, {AsNumber(args)...}});
    }
};

// RTLD_NEXT searches the libraries loaded after this executable. An ordinary lookup could find the
// entry point defined here, which would then call itself without end. Function has to match the
// driver's signature exactly, as the cast checks nothing.
template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

// Each entry point: record, then call the driver's function of the same name.
#define VORIX_FORWARD_GL(ReturnType, Name, Parameters, Arguments)                                                      \
    ReturnType GL_APIENTRY Name Parameters                                                                             \
    {                                                                                                                  \
        Recorder{#Name} Arguments;                                                                                     \
        static const auto next = Next<ReturnType(GL_APIENTRY*) Parameters>(#Name);                                     \
        return next Arguments;                                                                                         \
    }

// This line becomes a glActiveTexture that records texture, looks up the driver's function on the
// first call only, and returns next(texture). The parentheses around both lists keep their commas
// from splitting the macro arguments. A GL function without an entry here, such as glGenTextures,
// reaches the driver unrecorded, and Count gives 0 for it.
VORIX_FORWARD_GL(void, glActiveTexture, (GLenum texture), (texture))
VORIX_FORWARD_GL(void, glAlphaFunc, (GLenum func, GLfloat ref), (func, ref))
VORIX_FORWARD_GL(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
VORIX_FORWARD_GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
VORIX_FORWARD_GL(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
VORIX_FORWARD_GL(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
                 (target, size, data, usage))
VORIX_FORWARD_GL(void, glClear, (GLbitfield mask), (mask))
VORIX_FORWARD_GL(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
VORIX_FORWARD_GL(void, glClearDepthf, (GLfloat d), (d))
VORIX_FORWARD_GL(void, glClearStencil, (GLint s), (s))
VORIX_FORWARD_GL(void, glClientActiveTexture, (GLenum texture), (texture))
VORIX_FORWARD_GL(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
VORIX_FORWARD_GL(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
VORIX_FORWARD_GL(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),
                 (size, type, stride, pointer))
VORIX_FORWARD_GL(void, glCullFace, (GLenum mode), (mode))
VORIX_FORWARD_GL(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
VORIX_FORWARD_GL(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
VORIX_FORWARD_GL(void, glDepthFunc, (GLenum func), (func))
VORIX_FORWARD_GL(void, glDepthMask, (GLboolean flag), (flag))
VORIX_FORWARD_GL(void, glDisable, (GLenum cap), (cap))
VORIX_FORWARD_GL(void, glDisableClientState, (GLenum array), (array))
VORIX_FORWARD_GL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
VORIX_FORWARD_GL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                 (mode, count, type, indices))
VORIX_FORWARD_GL(void, glEnable, (GLenum cap), (cap))
VORIX_FORWARD_GL(void, glEnableClientState, (GLenum array), (array))
VORIX_FORWARD_GL(void, glFlush, (), ())
VORIX_FORWARD_GL(void, glFogf, (GLenum pname, GLfloat param), (pname, param))
VORIX_FORWARD_GL(void, glFogfv, (GLenum pname, const GLfloat* params), (pname, params))
VORIX_FORWARD_GL(void, glFogx, (GLenum pname, GLfixed param), (pname, param))
VORIX_FORWARD_GL(void, glFrontFace, (GLenum mode), (mode))
VORIX_FORWARD_GL(GLenum, glGetError, (), ())
VORIX_FORWARD_GL(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))
VORIX_FORWARD_GL(void, glHint, (GLenum target, GLenum mode), (target, mode))
VORIX_FORWARD_GL(GLboolean, glIsTexture, (GLuint texture), (texture))
VORIX_FORWARD_GL(void, glLightModelf, (GLenum pname, GLfloat param), (pname, param))
VORIX_FORWARD_GL(void, glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params))
VORIX_FORWARD_GL(void, glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))
VORIX_FORWARD_GL(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))
VORIX_FORWARD_GL(void, glLoadIdentity, (), ())
VORIX_FORWARD_GL(void, glLoadMatrixf, (const GLfloat* m), (m))
VORIX_FORWARD_GL(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))
VORIX_FORWARD_GL(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))
VORIX_FORWARD_GL(void, glMatrixMode, (GLenum mode), (mode))
VORIX_FORWARD_GL(void, glMultMatrixf, (const GLfloat* m), (m))
VORIX_FORWARD_GL(void, glNormalPointer, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))
VORIX_FORWARD_GL(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
VORIX_FORWARD_GL(void, glReadPixels,
                 (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
                 (x, y, width, height, format, type, pixels))
VORIX_FORWARD_GL(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))
VORIX_FORWARD_GL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
VORIX_FORWARD_GL(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),
                 (size, type, stride, pointer))
VORIX_FORWARD_GL(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
VORIX_FORWARD_GL(void, glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))
VORIX_FORWARD_GL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
VORIX_FORWARD_GL(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),
                 (size, type, stride, pointer))
VORIX_FORWARD_GL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

#undef VORIX_FORWARD_GL

// The entry points that can play another driver.

const GLubyte* GL_APIENTRY glGetString(GLenum name)
{
    // The query is recorded whether the answer is faked or real.
    Recorder{"glGetString"}(name);
    const RecorderState& state = State();
    const auto fake = state.strings.find(name);
    // The returned pointer is into the stored string, so it holds only until that name is faked
    // again or the fakes are reset.
    if (fake != state.strings.end())
        return reinterpret_cast<const GLubyte*>(fake->second.c_str());
    static const auto next = Next<const GLubyte*(GL_APIENTRY*)(GLenum)>("glGetString");
    return next(name);
}

void GL_APIENTRY glGetIntegerv(GLenum name, GLint* data)
{
    Recorder{"glGetIntegerv"}(name, data);
    const RecorderState& state = State();
    // A fake writes one integer, so it suits only names that return a single value; for
    // GL_VIEWPORT the other three would stay untouched.
    const auto fake = state.integers.find(name);
    if (fake != state.integers.end())
    {
        *data = fake->second;
        return;
    }
    static const auto next = Next<void(GL_APIENTRY*)(GLenum, GLint*)>("glGetIntegerv");
    next(name, data);
}

void GL_APIENTRY glGenBuffers(GLsizei n, GLuint* buffers)
{
    Recorder{"glGenBuffers"}(n, buffers);
    // One branch serves both fakes. With only the failure flag set the name is 0, which GL never
    // generates, so the caller sees a failure. With a name of 7 each of the n buffers gets 7, and
    // a non-zero name wins over the failure flag. The driver creates nothing either way.
    if (State().failGenBuffers || State().reusedBufferName != 0)
    {
        for (GLsizei i = 0; i < n; ++i)
            buffers[i] = State().reusedBufferName;
        return;
    }
    static const auto next = Next<void(GL_APIENTRY*)(GLsizei, GLuint*)>("glGenBuffers");
    next(n, buffers);
}

namespace GLCallRecorder
{
// Earlier calls are kept and new ones are added after them; call Clear first for an empty list.
void Start()
{
    State().recording = true;
}

void Stop()
{
    State().recording = false;
}

void Clear()
{
    State().calls.clear();
}

// This is the live list, not a copy: a GL call made while recording can move its elements, so a
// loop over it must not make any.
const std::vector<GLCall>& Calls()
{
    return State().calls;
}

// Counts calls whose name matches in full, over everything since the last Clear.
int Count(const char* name)
{
    int count = 0;
    for (const GLCall& call : State().calls)
        count += call.name == name ? 1 : 0;
    return count;
}

// Writes the calls in order on one line for failure messages, as in "glDepthMask(1) glScissor(0,
// 0, 64, 32)".
std::string Describe()
{
    std::string text;
    for (const GLCall& call : State().calls)
    {
        text += text.empty() ? "" : " ";
        text += call.name + "(";
        for (size_t i = 0; i < call.args.size(); ++i)
        {
            char number[32];
            // %g keeps six significant digits, so 1234567 prints as 1.23457e+06; compare the
            // recorded args where the exact value matters. Separator and number fit well within 32
            // characters.
            std::snprintf(number, sizeof(number), "%s%g", i == 0 ? "" : ", ", call.args[i]);
            text += number;
        }
        text += ")";
    }
    return text.empty() ? "(no GL calls)" : text;
}

// The text is copied, so value need not outlive the call, but it must not be null.
void FakeString(GLenum name, const char* value)
{
    State().strings[name] = value;
}

void FakeInteger(GLenum name, GLint value)
{
    State().integers[name] = value;
}

void FakeGenBuffersFailure(bool fail)
{
    State().failGenBuffers = fail;
}

// Passing 0 turns the reused name off again.
void FakeGenBuffersName(GLuint name)
{
    State().reusedBufferName = name;
}

// Only the fakes are dropped; the recording flag and the recorded calls stay as they are.
void ResetFakes()
{
    RecorderState& state = State();
    state.reusedBufferName = 0;
    state.strings.clear();
    state.integers.clear();
    state.failGenBuffers = false;
}
} // namespace GLCallRecorder
