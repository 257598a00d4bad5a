// Something that the render loop lets draw itself when it reaches the render queue at which
// the object was registered with the render manager (halos, projectors).
#pragma once

class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable() = 0;
};
