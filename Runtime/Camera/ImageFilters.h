// A camera's chain of full-screen image filters and the temporary render textures it runs
// through, and the blits that draw a texture through a material over a whole render target.
#pragma once

#include <cstddef>
#include <vector>

class RenderTexture;
class Texture;

namespace Vorix
{
class Material;
}

// What a filter offers the chain; script behaviours with the image-filter message implement it.
class ImageFilter
{
public:
    virtual ~ImageFilter() = default;
    // Draws the processed source into the destination (null: the screen).
    virtual void RenderImageFilter(RenderTexture* source, RenderTexture* destination) = 0;
    // The position among the components of the filter's game object; -1 when not among them.
    virtual int GetFilterOrder() = 0;
};

// The camera's filter list, kept in ascending filter order (equal orders in order of
// addition). It does not own the filters. Per frame the camera calls Prepare, renders into
// GetPassTarget(0, ...), then Render and ReleaseBuffers.
class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    void AddImageFilter(ImageFilter* filter);
    // Removes every occurrence.
    void RemoveImageFilter(ImageFilter* filter);
    int GetCount() const { return static_cast<int>(m_Filters.size()); }
    bool IsEmpty() const { return m_Filters.empty(); }
    ImageFilter* GetFilter(int index) const { return m_Filters[static_cast<size_t>(index)]; }

    // target: the camera's own render texture, null for the screen. force: the camera wants an
    // intermediate buffer even without filters.
    void Prepare(RenderTexture* target, bool force);
    // Step 0 is where the camera renders, step n where the last filter writes; null = screen.
    RenderTexture* GetPassTarget(int step, RenderTexture* target, bool force) const;
    void Render(RenderTexture* target, bool force);
    void ReleaseBuffers();

    RenderTexture* GetTemporary(int index) const { return m_Temporary[index]; }

private:
    int GetStepCount(RenderTexture* target, bool force) const;

    std::vector<ImageFilter*> m_Filters;
    RenderTexture* m_Temporary[2] = {nullptr, nullptr};
};

// Draws a full-target quad into the destination (null: the screen) with one pass of the
// material, or every pass in order for pass -1. The source, when given, becomes "_MainTex".
void BlitWithMaterial(Texture* source, RenderTexture* destination, Vorix::Material& material, int pass);
// BlitWithMaterial through the built-in copy material, every pass.
void BlitCopy(Texture* source, RenderTexture* destination);
// Every pass of the material with one texture coordinate set per tap; offsets holds
// tapCount (x, y) pairs in texels of the source.
void BlitMultiTap(Texture* source, RenderTexture* destination, Vorix::Material& material, int tapCount,
                  const float* offsets);
