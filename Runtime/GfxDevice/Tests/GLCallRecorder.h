// A thin layer around the OpenGL ES entry points the device calls: inside the test executable
// each one records its name and arguments before forwarding to the driver, and a few queries
// can be answered with made-up values to play a driver without some extension or limit.
#pragma once

#include <GLES/gl.h>

#include <string>
#include <vector>

struct GLCall
{
    std::string name;
    std::vector<double> args;
};

namespace GLCallRecorder
{
void Start();
void Stop();
void Clear();
const std::vector<GLCall>& Calls();
// Number of recorded calls of the entry point.
int Count(const char* name);
// The calls as "glEnable(3042) glBlendFunc(770, 771)", for failure messages.
std::string Describe();

// glGetString and glGetIntegerv answer with these instead of asking the driver.
void FakeString(GLenum name, const char* value);
void FakeInteger(GLenum name, GLint value);
// glGenBuffers hands out name 0 (as when the driver is out of buffer names).
void FakeGenBuffersFailure(bool fail);
// glGenBuffers hands out this name (0: the driver's own), as a driver that gives a deleted
// buffer's name to the next new buffer; binding the name makes the buffer.
void FakeGenBuffersName(GLuint name);
// Drops every fake.
void ResetFakes();
} // namespace GLCallRecorder

// Records while it lives.
class ScopedGLRecording
{
public:
    ScopedGLRecording()
    {
        GLCallRecorder::Clear();
        GLCallRecorder::Start();
    }
    ~ScopedGLRecording() { GLCallRecorder::Stop(); }
};
