// Extension entry points of the current OpenGL ES 1.1 context, fetched through EGL.
#include "Platform/Host/GLESExtensions.h"

#include <EGL/egl.h>

#include <cstring>

namespace
{
// Stores the entry point and reports whether the driver has it.
template <typename Function> bool Fetch(Function& out, const char* name)
{
    // eglGetProcAddress may return an address even for a function the context does not support, so
    // a fetched pointer alone proves nothing; the loaders look in the extension list first.
    out = reinterpret_cast<Function>(eglGetProcAddress(name));
    return out != nullptr;
}
} // namespace

bool GLESExtensions::IsInList(const char* list, const char* name)
{
    // An empty name would match everywhere and advance the search by nothing, so the loop could
    // run forever.
    if (list == nullptr || name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A hit inside a longer word does not end the search: "GL_foo" is found in "GL_foo_bar GL_foo"
    // at the second hit.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name))
    {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void GLESExtensions::Load()
{
    // Without a current context the string is null, and the empty list then leaves every extension
    // off.
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    LoadFromList(extensions != nullptr ? reinterpret_cast<const char*>(extensions) : "");
}

void GLESExtensions::LoadFromList(const char* extensions)
{
    // Pointers from an earlier load are dropped first, so an extension that is no longer listed
    // cannot keep its old ones.
    Clear();
    m_List = extensions != nullptr ? extensions : "";
    LoadFramebufferObject();
    LoadDiscardFramebuffer();
    LoadAppleMultisample();
}

void GLESExtensions::Clear()
{
    // Assigning a new object resets every flag and pointer to its initialiser; the list is moved
    // aside to survive that.
    std::string list = std::move(m_List);
    *this = GLESExtensions();
    m_List = std::move(list);
}

// An extension counts only when every function it brings could be fetched.
void GLESExtensions::LoadFramebufferObject()
{
    if (!IsInList(m_List.c_str(), "GL_OES_framebuffer_object"))
        return;
    // Using &= rather than && lets every fetch run even after one fails. Some pointers may then be
    // set while the flag stays false, so callers should test the flag.
    bool all = Fetch(glGenFramebuffersOES, "glGenFramebuffersOES");
    all &= Fetch(glDeleteFramebuffersOES, "glDeleteFramebuffersOES");
    all &= Fetch(glBindFramebufferOES, "glBindFramebufferOES");
    all &= Fetch(glIsFramebufferOES, "glIsFramebufferOES");
    all &= Fetch(glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES");
    all &= Fetch(glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES");
    all &= Fetch(glFramebufferTexture2DOES, "glFramebufferTexture2DOES");
    all &= Fetch(glGetFramebufferAttachmentParameterivOES, "glGetFramebufferAttachmentParameterivOES");
    all &= Fetch(glGenRenderbuffersOES, "glGenRenderbuffersOES");
    all &= Fetch(glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES");
    all &= Fetch(glBindRenderbufferOES, "glBindRenderbufferOES");
    all &= Fetch(glRenderbufferStorageOES, "glRenderbufferStorageOES");
    all &= Fetch(glGetRenderbufferParameterivOES, "glGetRenderbufferParameterivOES");
    all &= Fetch(glGenerateMipmapOES, "glGenerateMipmapOES");
    hasFramebufferObject = all;
}

void GLESExtensions::LoadDiscardFramebuffer()
{
    if (!IsInList(m_List.c_str(), "GL_EXT_discard_framebuffer"))
        return;
    // With a single function, its fetch alone decides the flag.
    hasDiscardFramebuffer = Fetch(glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
}

void GLESExtensions::LoadAppleMultisample()
{
    if (!IsInList(m_List.c_str(), "GL_APPLE_framebuffer_multisample"))
        return;
    bool all = Fetch(glRenderbufferStorageMultisampleAPPLE, "glRenderbufferStorageMultisampleAPPLE");
    all &= Fetch(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    hasAppleMultisample = all;
}
