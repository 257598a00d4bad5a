// Render surfaces on OpenGL ES framebuffer objects: colour surfaces (textures), depth surfaces
// (renderbuffers or depth textures), switching the render target and copying from the screen.
#pragma once

#include <cstdint>

// Render-texture formats 1 and 3 hold depth only; they have no colour storage.
inline bool IsDepthOnlyRenderTextureFormat(int format)
{
    return format == 1 || format == 3;
}

// One colour or depth surface. The device owns the framebuffer object the surfaces attach to
// and counts the bytes each one takes.
struct RenderTextureGLES
{
    // The device texture holding the surface; 0 for a depth surface kept in a renderbuffer.
    unsigned textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool powerOfTwo = false;
    bool color = false;
    // Renderbuffer of a depth surface not kept in a texture, else 0.
    unsigned renderBuffer = 0;
    // Colour surface: the render-texture format; depth surface: 0 none, 1 16-bit, 2 24-bit.
    int32_t format = 0;
    // Always false: cube surfaces are refused on this device.
    bool cubeMap = false;
    // The mip chain is regenerated whenever rendering into the surface ends.
    bool mipMaps = false;
};

// Null, with bytes 0, when the device lacks what the surface needs. bytes receives the device
// memory the surface takes.
RenderTextureGLES* CreateRenderTextureColorGLES(unsigned textureID, int width, int height, bool powerOfTwo,
                                                bool cubeMap, bool mipMaps, int format, int& bytes);
RenderTextureGLES* CreateRenderTextureDepthGLES(unsigned textureID, int width, int height, int depthFormat,
                                                bool powerOfTwo, int& bytes);

// Attaches colour and depth to the framebuffer object, or goes back to the screen when either is
// null. False when the same pair and face are already the target.
bool SetRenderTargetGLES(RenderTextureGLES* color, RenderTextureGLES* depth, int face, unsigned framebuffer);

// Copies a rectangle of the current target into the surface's level 0.
void CopyScreenToRenderTextureGLES(RenderTextureGLES* surface, int x, int y, int width, int height);

// Frees the surface and its GL objects and sets the pointer to null; the screen becomes the
// target first when the surface was active.
void DestroyRenderTextureGLES(RenderTextureGLES** surface);

RenderTextureGLES* GetActiveRenderTextureColor();
RenderTextureGLES* GetActiveRenderTextureDepth();
// False only while a depth-only colour surface is the target: then colour is neither cleared
// nor written.
bool IsActiveRenderTargetColor();
// The framebuffer that was bound when the first switch happened (the screen's), or -1.
int GetScreenFramebufferGLES();
// Forgets the active surfaces and the screen's framebuffer: a new device draws into a new
// context whose first switch finds the screen again.
void ResetRenderTargetGLES();
