// OpenGL ES 1.1 extension entry points of the current context. The GLES library exports
// only the core 1.1 functions, so every extension function is fetched through
// eglGetProcAddress, once, and only when the extension that names it is listed.
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <string>

class GLESExtensions
{
public:
    // Copies the extension string of the current context (the driver's pointer is not
    // ours to keep) and loads the functions of the extensions it lists.
    void Load();
    // The same from a given list; the functions are still those of the current context.
    void LoadFromList(const char* extensions);

    const std::string& GetList() const { return m_List; }

    // Whole-word search of a blank-separated list; an empty name or one with a blank is never found.
    static bool IsInList(const char* list, const char* name);

    // GL_OES_framebuffer_object (with glGenerateMipmapOES).
    bool hasFramebufferObject = false;
    PFNGLGENFRAMEBUFFERSOESPROC glGenFramebuffersOES = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC glDeleteFramebuffersOES = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC glBindFramebufferOES = nullptr;
    PFNGLISFRAMEBUFFEROESPROC glIsFramebufferOES = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC glCheckFramebufferStatusOES = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC glFramebufferRenderbufferOES = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC glFramebufferTexture2DOES = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC glGetFramebufferAttachmentParameterivOES = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC glGenRenderbuffersOES = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC glDeleteRenderbuffersOES = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC glBindRenderbufferOES = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC glRenderbufferStorageOES = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC glGetRenderbufferParameterivOES = nullptr;
    PFNGLGENERATEMIPMAPOESPROC glGenerateMipmapOES = nullptr;

    // GL_EXT_discard_framebuffer.
    bool hasDiscardFramebuffer = false;
    PFNGLDISCARDFRAMEBUFFEREXTPROC glDiscardFramebufferEXT = nullptr;

    // GL_APPLE_framebuffer_multisample: not offered by Mesa, so this path stays off there.
    bool hasAppleMultisample = false;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC glRenderbufferStorageMultisampleAPPLE = nullptr;
    PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC glResolveMultisampleFramebufferAPPLE = nullptr;

private:
    void Clear();
    void LoadFramebufferObject();
    void LoadDiscardFramebuffer();
    void LoadAppleMultisample();

    std::string m_List;
};
