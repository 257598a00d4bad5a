// The drawing a camera's render layers do around its scene: before-scene layers run from the
// last added to the first, after-scene layers from the first to the last.
#pragma once

class CameraRenderable
{
public:
    virtual ~CameraRenderable() = default;
    virtual void RenderBeforeScene() = 0;
    virtual void RenderAfterScene() = 0;
};
