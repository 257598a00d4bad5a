// The image-filter chain: its order, the temporaries each step draws into, a chain of copies
// carrying the camera's picture to the screen, and the material blits.
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GUI/Tests/GUIDrawTestFixture.h"
#include "Runtime/GUI/Tests/GUIElementTestClasses.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"

#include <memory>
#include <vector>

namespace
{
// Each pass adds a quarter grey.
constexpr const char* kTwoPassShader = R"(Shader "Hidden/Test-TwoPassAdd" {
Properties { _MainTex ("Texture", 2D) = "white" { } }
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	Blend One One
	Pass { SetTexture [_MainTex] { constantColor (0.25, 0.25, 0.25, 1) combine constant } }
	Pass { SetTexture [_MainTex] { constantColor (0.25, 0.25, 0.25, 1) combine constant } }
}
})";

// Keeps a filter chain, the filters it points to and the ids of the render textures a test makes.
// The chain is handed plain pointers, so the filters live in the fixture, and TearDown gives back
// the chain's buffers before it destroys the textures.
class ImageFiltersTest : public GUIDrawTest
{
protected:
    void SetUp() override
    {
        GUIDrawTest::SetUp();
        // The device's first switch of render target detaches whatever framebuffer is bound,
        // which on the headless surface is the screen's own: make the first switch leave an
        // offscreen target instead.
        static const bool primed = [this] {
            // Runs in the first SetUp of the process only, because it initialises a static. The
            // texture is recorded in that fixture's list, so the same test's TearDown destroys it.
            RenderTexture::SetActive(NewTarget());
            RenderTexture::SetActive(nullptr);
            return true;
        }();
        (void)primed;
    }

    void TearDown() override
    {
        filters.ReleaseBuffers();
        // Goes back to the screen before the textures are destroyed, so none of them is the active
        // target when it goes.
        RenderTexture::SetActive(nullptr);
        for (int32_t id : created)
            DestroyObjectNow(InstanceIDToObject(id));
        created.clear();
        GUIDrawTest::TearDown();
    }

    RenderTexture* NewTarget()
    {
        auto* texture =
            static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture, 0, nullptr, kCreateObjectDefault));
        texture->Reset();
        // The size is set before PostLoadAwake, so the texture wakes with its final dimensions.
        texture->SetWidth(kSize);
        texture->SetHeight(kSize);
        texture->PostLoadAwake(kAwakeCreatedFromCode);
        created.push_back(texture->GetInstanceID());
        return texture;
    }

    // The returned pointer stays valid while more filters are added: growing the vector moves the
    // unique_ptrs, not the filters they own.
    CopyingImageFilter* AddFilter(int order)
    {
        owned.push_back(std::make_unique<CopyingImageFilter>(order));
        filters.AddImageFilter(owned.back().get());
        return owned.back().get();
    }

    ImageFilters filters;
    std::vector<std::unique_ptr<CopyingImageFilter>> owned;
    std::vector<int32_t> created;
};

TEST_F(ImageFiltersTest, FiltersKeepAscendingOrderWithEqualOrdersInOrderOfAddition)
{
    CopyingImageFilter* firstTwo = AddFilter(2);
    CopyingImageFilter* zero = AddFilter(0);
    CopyingImageFilter* secondTwo = AddFilter(2);
    ASSERT_EQ(filters.GetCount(), 3);
    EXPECT_EQ(filters.GetFilter(0), zero);
    EXPECT_EQ(filters.GetFilter(1), firstTwo);
    EXPECT_EQ(filters.GetFilter(2), secondTwo);

    // A second addition of the same filter is kept as an entry of its own, which makes four. The
    // single removal then takes out both entries of that filter and leaves the two of order 2.
    filters.AddImageFilter(zero);
    filters.RemoveImageFilter(zero);
    EXPECT_EQ(filters.GetCount(), 2);
    EXPECT_EQ(filters.GetFilter(0), firstTwo);
}

TEST_F(ImageFiltersTest, EachStepDrawsIntoTheTemporaryThatEndsTheChainOnTheTarget)
{
    struct Case
    {
        const char* name;
        int filterCount;
        bool force;
        bool renderTextureTarget;
        // Per step: 0 or 1 for a temporary, 2 for the target; then the depth of each temporary
        // taken (-1: not taken).
        std::vector<int> steps;
        int depth0;
        int depth1;
    };
    // Step 0 is the camera's own drawing, and each filter adds a step. With two filters to the
    // screen the camera draws into temporary 1, the first filter reads that and writes temporary
    // 0, and the second writes the screen; only temporary 1, which the camera draws into, has
    // depth. With a texture as target the camera draws straight into it, so one temporary is
    // enough. A forced buffer without filters still needs a last step to bring the picture to the
    // screen.
    const Case cases[] = {
        {"one filter to the screen", 1, false, false, {0, 2}, kRenderTextureDepth24, -1},
        {"two filters to the screen", 2, false, false, {1, 0, 2}, kRenderTextureDepthNone, kRenderTextureDepth24},
        {"two filters to a texture", 2, false, true, {2, 0, 2}, kRenderTextureDepth24, -1},
        {"forced buffer without filters", 0, true, false, {0, 2}, kRenderTextureDepth24, -1},
        {"no filters", 0, false, false, {2}, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImageFilters chain;
        CopyingImageFilter filter;
        // One filter object is added several times; each addition counts as a step.
        for (int i = 0; i < c.filterCount; ++i)
            chain.AddImageFilter(&filter);
        RenderTexture* target = c.renderTextureTarget ? NewTarget() : nullptr;
        chain.Prepare(target, c.force);
        for (int i = 0; i < 2; ++i)
        {
            const int depth = i == 0 ? c.depth0 : c.depth1;
            RenderTexture* temporary = chain.GetTemporary(i);
            // A depth of -1 in the table stands for a temporary that must not be taken, so a
            // needless buffer fails the case just as a missing one does.
            ASSERT_EQ(temporary != nullptr, depth != -1) << "temporary " << i;
            if (temporary != nullptr)
            {
                EXPECT_EQ(temporary->GetDepthFormat(), depth) << "temporary " << i;
            }
        }
        for (size_t step = 0; step < c.steps.size(); ++step)
        {
            RenderTexture* expected = c.steps[step] == 2 ? target : chain.GetTemporary(c.steps[step]);
            EXPECT_EQ(chain.GetPassTarget(int(step), target, c.force), expected) << "step " << step;
        }
        chain.ReleaseBuffers();
        EXPECT_EQ(chain.GetTemporary(0), nullptr);
        EXPECT_EQ(chain.GetTemporary(1), nullptr);
        // Both temporaries must be back with the manager, or the next case would start with
        // buffers still taken.
        EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u);
    }
}

TEST_F(ImageFiltersTest, ChainOfCopiesCarriesTheCameraPictureToTheScreen)
{
    CopyingImageFilter* first = AddFilter(0);
    CopyingImageFilter* second = AddFilter(1);
    ClearScreen();
    filters.Prepare(nullptr, false);
    // Prepare has to come first, since it takes the temporaries that GetPassTarget hands out. With
    // two filters to the screen this is temporary 1.
    RenderTexture* cameraTarget = filters.GetPassTarget(0, nullptr, false);
    ASSERT_NE(cameraTarget, nullptr);
    RenderTexture::SetActive(cameraTarget);
    // The red clear serves as the camera's picture; the screen was cleared beforehand, so red can
    // get there only through the copies.
    gfx->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    filters.Render(nullptr, false);

    ASSERT_EQ(first->calls.size(), 1u);
    ASSERT_EQ(second->calls.size(), 1u);
    EXPECT_EQ(first->calls[0].first, cameraTarget);
    // The temporaries can still be compared after Render, because they are kept until
    // ReleaseBuffers, which TearDown calls.
    EXPECT_EQ(first->calls[0].second, filters.GetTemporary(0));
    EXPECT_EQ(second->calls[0].first, filters.GetTemporary(0));
    EXPECT_EQ(second->calls[0].second, nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_TRUE(PixelIs(ReadPixel(10, 10), GUIPixel{255, 0, 0}));
    // A second point far from the first shows that the copy covers the screen and not just one
    // part.
    EXPECT_TRUE(PixelIs(ReadPixel(60, 60), GUIPixel{255, 0, 0}));
}

TEST_F(ImageFiltersTest, MaterialBlitDrawsOnePassAllPassesOrRefusesAnUnknownPass)
{
    Vorix::Material* material = Vorix::Material::CreateFromShaderText(kTwoPassShader, 13);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->GetPassCount(), 2);
    struct Case
    {
        int pass;
        int grey;
        bool refused;
    };
    // Pass -1 draws all passes. One pass adds 0.25 x 255, about 64, to the black screen, and two
    // blended additively give 128. The shader's passes are 0 and 1, so 2 and -2 are refused and
    // the screen stays black. The refused cases stand last, so their error cannot be mistaken for
    // one from a valid pass.
    const Case cases[] = {{-1, 128, false}, {0, 64, false}, {1, 64, false}, {2, 0, true}, {-2, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        ClearScreen();
        BlitWithMaterial(nullptr, nullptr, *material, c.pass);
        EXPECT_TRUE(PixelIs(ReadPixel(32, 32), GUIPixel{c.grey, c.grey, c.grey}));
        EXPECT_EQ(log.HasErrorContaining("Invalid pass number for Graphics.Blit"), c.refused);
    }
}
} // namespace
