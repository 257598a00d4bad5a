// Texture atlas packing: the packing tree, the attempt loop and the filling of the atlas, as
// compressed blocks copied without decoding or as ARGB32 pixels converted and scaled.
#include "Runtime/Graphics/TextureAtlas.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{
// Packs several textures into one atlas and reports where each landed as fractions of the atlas
// size. PackTextures drops nulls and duplicates, then PackTextureAtlas picks a pixel mode, sorts
// by area and retries the placement in larger atlases, then with smaller entries, until everything
// fits. Each attempt builds a fresh tree of free rectangles, and the entries point into the last
// one while the rects are computed and the pixels filled. Compressed atlases receive copied mip
// levels; ARGB32 ones receive level 0, and PackTextures rebuilds the rest.
constexpr int kMaxShrinkRounds = 100;

enum PackingMode
{
    kPackARGB32 = 0,
    kPackDXT1 = 1,
    kPackDXT5 = 2,
};

// The size is the one being packed, which may be smaller than the source texture. The node is
// owned by the tree of the current attempt and is valid only as long as that tree.
struct PackingEntry
{
    int width = 0;
    int height = 0;
    AtlasNode* node = nullptr;
};

int RoundUpTo4(int n)
{
    // Gives the next multiple of a block side: 5 becomes 8, while 8 stays 8.
    return (n + 3) & ~3;
}

// Halves a side above the maximum (and above 4); true when it did.
bool FitSide(int& side, int maximum)
{
    bool halved = false;
    // With a maximum of 128, a side of 300 goes to 150 and then 75. Each side is fitted on its
    // own, so the aspect ratio can change.
    while (side > maximum && side > 4)
    {
        side /= 2;
        halved = true;
    }
    return halved;
}

int ChoosePackingMode(int count, Texture2D* const* textures, std::vector<PackingEntry>& entries, int maximum,
                      bool& anyMipMaps)
{
    // Starts at the most compact mode and is only ever moved away from it: DXT1 to DXT5 when a
    // DXT5 source appears, or to ARGB32, which no later texture can undo.
    int mode = kPackDXT1;
    anyMipMaps = false;
    bool anyWithoutMipMaps = false;
    for (int i = 0; i < count; ++i)
    {
        const Texture2D& texture = *textures[i];
        PackingEntry& entry = entries[i];
        entry.width = texture.GetDataWidth();
        entry.height = texture.GetDataHeight();
        const bool halvedWidth = FitSide(entry.width, maximum);
        const bool halvedHeight = FitSide(entry.height, maximum);
        // Compressed blocks are copied as they are and cannot be resized, so a halved entry forces
        // the ARGB32 path.
        if (halvedWidth || halvedHeight)
            mode = kPackARGB32;
        const TextureFormat format = texture.GetTextureFormat();
        if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            mode = kPackARGB32;
        else if (format == kTexFormatDXT5 && mode == kPackDXT1)
            mode = kPackDXT5;
        if (texture.HasMipMap())
            anyMipMaps = true;
        else
            anyWithoutMipMaps = true;
    }
    // The compressed path copies mip levels from the sources instead of generating them, so a mix
    // of textures with and without chains needs ARGB32, whose chain can be rebuilt.
    if (anyMipMaps && anyWithoutMipMaps)
        mode = kPackARGB32;
    return mode;
}

// Inserts every entry in order into a fresh tree; false when one does not fit.
bool TryPlacing(AtlasNode& root, int width, int height, const std::vector<int>& order,
                std::vector<PackingEntry>& entries, int padding, bool align)
{
    // Destroys the nodes of the previous attempt, so node pointers kept in the entries dangle
    // until the loop below has replaced them all.
    root = AtlasNode();
    root.rect = Rectf(0.0f, 0.0f, float(width), float(height));
    for (int index : order)
    {
        PackingEntry& entry = entries[index];
        entry.node = AtlasNodeInsert(&root, entry.width, entry.height, padding, align);
        if (entry.node == nullptr)
            return false;
    }
    return true;
}

// The next size to try: grows the side that may still grow, the shorter one first.
void GrowAtlas(int& width, int& height, int maximum)
{
    // Equal sides grow in height first: 256x256 goes to 256x512, then 512x512. The min keeps a
    // side at the maximum even when that is not a power of two.
    if (width == maximum)
        height = std::min(height * 2, maximum);
    else if (height == maximum)
        width = std::min(width * 2, maximum);
    else if (width < height)
        width = std::min(width * 2, maximum);
    else
        height = std::min(height * 2, maximum);
}

void FillCompressed(Texture2D& atlas, int mode, Texture2D* const* textures, const std::vector<int>& order,
                    const std::vector<PackingEntry>& entries, int width, int height, bool mipMaps)
{
    const TextureFormat atlasFormat = mode == kPackDXT1 ? kTexFormatDXT1 : kTexFormatDXT5;
    atlas.InitTexture(width, height, atlasFormat, mipMaps ? Texture2D::kMipMapFlag : 0, 1);
    uint8_t* atlasData = atlas.GetRawImageData(0);
    if (atlasData == nullptr)
        return;
    // InitTexture leaves the pixels uninitialised; padding, unused space and mip levels that are
    // not copied keep these zeros.
    std::memset(atlasData, 0, static_cast<size_t>(atlas.GetCompleteImageSize()));
    const int atlasBlockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    for (int index : order)
    {
        const Texture2D& source = *textures[index];
        const uint8_t* sourceData = source.GetRawImageData(0);
        if (sourceData == nullptr)
            continue;
        const TextureFormat sourceFormat = source.GetTextureFormat();
        const PackingEntry& entry = entries[index];
        // Stops at the shorter of the two chains, so neither side is read or written past its last
        // level.
        const int levels = std::min(atlas.CountMipmaps(), source.CountMipmaps());
        int x = static_cast<int>(entry.node->rect.x);
        int y = static_cast<int>(entry.node->rect.y);
        int sourceWidth = source.GetDataWidth();
        int sourceHeight = source.GetDataHeight();
        int atlasWidth = width;
        int atlasHeight = height;
        int nodeWidth = entry.width;
        int nodeHeight = entry.height;
        for (int level = 0; level < levels; ++level)
        {
            const uint8_t* from =
                sourceData + CalculateMipMapOffset(source.GetDataWidth(), source.GetDataHeight(), sourceFormat, level);
            // Counted in whole 4x4 blocks: at x 8, y 4 in a level 64 wide this is 2 + 1 * 16 = 18
            // blocks, or 144 bytes in DXT1.
            const size_t blockOffset = static_cast<size_t>(x / 4) + static_cast<size_t>(y / 4) * (atlasWidth / 4);
            uint8_t* to =
                atlasData + CalculateMipMapOffset(width, height, atlasFormat, level) + blockOffset * atlasBlockBytes;
            // The formats differ only for a DXT1 source in a DXT5 atlas, because a single DXT5
            // source already rules out a DXT1 atlas.
            if (sourceFormat == atlasFormat)
                CopyCompressedImageBlocks(atlasFormat, from, sourceWidth, sourceHeight, to, atlasWidth, atlasHeight - y,
                                          false);
            else
                CopyDXT1BlocksAsDXT5(from, sourceWidth, std::min(sourceHeight, atlasHeight - y), to, atlasWidth);

            // A compressed level still stores one whole block when its side drops below 4, hence
            // the floor of 4.
            sourceWidth = std::max(sourceWidth / 2, 4);
            sourceHeight = std::max(sourceHeight / 2, 4);
            atlasWidth = std::max(atlasWidth / 2, 4);
            atlasHeight = std::max(atlasHeight / 2, 4);
            // The position halves with each level. A 16x16 entry at x 8 moves to x 4 at level 1,
            // but x 2 at level 2 is inside a block, so copying ends after level 1.
            x /= 2;
            y /= 2;
            nodeWidth /= 2;
            nodeHeight /= 2;
            // The next level's placement must still start on a block and cover whole blocks.
            if (x % 4 != 0 || y % 4 != 0 || nodeWidth < 4 || nodeHeight < 4)
                break;
        }
    }
}

void FillARGB32(Texture2D& atlas, Texture2D* const* textures, const std::vector<int>& order,
                const std::vector<PackingEntry>& entries, int width, int height, bool mipMaps)
{
    atlas.InitTexture(width, height, kTexFormatARGB32, mipMaps ? Texture2D::kMipMapFlag : 0, 1);
    ImageReference atlasImage;
    if (!atlas.GetImageReference(&atlasImage, 0, 0))
        return;
    ClearImage(atlasImage, ColorRGBA32(0, 0, 0, 0), 3);
    for (int index : order)
    {
        const Texture2D& source = *textures[index];
        const PackingEntry& entry = entries[index];
        const ImageReference destination = atlasImage.ClipImage(
            static_cast<int>(entry.node->rect.x), static_cast<int>(entry.node->rect.y), entry.width, entry.height);
        ImageReference sourceImage;
        // Fails for compressed sources, which are instead extracted at the entry size into a
        // temporary RGBA32 image and then converted. Readable sources are scaled straight into
        // their place, which also covers entries that were halved or shrunk.
        if (source.GetImageReference(&sourceImage, 0, 0))
        {
            ImageBlit(destination, sourceImage, kImageBlitBilinearScale);
            continue;
        }
        Image extracted(entry.width, entry.height, kTexFormatRGBA32);
        source.ExtractImage(extracted, 0);
        ImageBlit(destination, extracted, kImageBlitConvert);
    }
}
} // namespace

// Finds a free place by depth-first search, trying the first child before the second. A leaf that
// is too large is split in two and the search continues in the half cut to size, so a placement
// needs at most two splits. Returns null when nothing fits, and the placed rectangle starts at the
// node's corner.
AtlasNode* AtlasNodeInsert(AtlasNode* node, int width, int height, int padding, bool alignTo4)
{
    if (node->children[0] != nullptr)
    {
        if (AtlasNode* placed = AtlasNodeInsert(node->children[0].get(), width, height, padding, alignTo4))
            return placed;
        return AtlasNodeInsert(node->children[1].get(), width, height, padding, alignTo4);
    }
    if (node->taken || float(width) > node->rect.width || float(height) > node->rect.height)
        return nullptr;

    const float dw = node->rect.width - float(width);
    const float dh = node->rect.height - float(height);
    const float twoPadding = 2.0f * float(padding);
    // Slack of up to two paddings is not worth splitting, and in aligned mode neither is a
    // remainder smaller than a block. The node is then taken whole, so its rectangle may be larger
    // than the entry.
    if ((dw <= twoPadding && dh <= twoPadding) || (alignTo4 && dw < 4.0f && dh < 4.0f))
    {
        node->taken = true;
        return node;
    }

    node->children[0] = std::make_unique<AtlasNode>();
    node->children[1] = std::make_unique<AtlasNode>();
    const Rectf& r = node->rect;
    // Cuts across the larger slack. A 20x10 entry with padding 2 in a 64x64 node first gets a
    // 64x12 strip, then a 22x12 cell, whose slack of 2 each way lets it be taken.
    if (dw > dh)
    {
        // In aligned mode the second child starts on a multiple of 4, which keeps every later
        // position on a block boundary. A width of 6 without padding puts it at 8.
        int split = width + padding;
        if (alignTo4)
            split = RoundUpTo4(split);
        node->children[0]->rect = Rectf(r.x, r.y, float(width + padding), r.height);
        node->children[1]->rect = Rectf(r.x + float(split), r.y, r.width - float(split), r.height);
    }
    else
    {
        int split = height + padding;
        if (alignTo4)
            split = RoundUpTo4(split);
        node->children[0]->rect = Rectf(r.x, r.y, r.width, float(height + padding));
        node->children[1]->rect = Rectf(r.x, r.y + float(split), r.width, r.height - float(split));
    }
    return AtlasNodeInsert(node->children[0].get(), width, height, padding, alignTo4);
}

bool PackTextureAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects,
                      int padding, int /*flags*/)
{
    const int maximum = std::max(maximumSize, 8);
    std::vector<PackingEntry> entries(static_cast<size_t>(count));
    bool mipMaps = false;
    int mode = ChoosePackingMode(count, textures, entries, maximum, mipMaps);

    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Large entries go first, while big rectangles are still free. The product is taken in 64 bits
    // so that large sides cannot overflow.
    std::sort(order.begin(), order.end(), [&entries](int a, int b) {
        return int64_t{entries[a].width} * entries[a].height > int64_t{entries[b].width} * entries[b].height;
    });

    int64_t totalArea = 0;
    for (const PackingEntry& entry : entries)
        totalArea += int64_t{entry.width} * entry.height;
    // The first guess is a roughly square atlas with about the total area: for 10000 texels the
    // root is 100, and the height is then derived from the area divided by the chosen width.
    const uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<double>(totalArea)));
    // Empty sources give an area of 0; the atlas still needs a side to divide by.
    int width = std::max(std::min(static_cast<int>(NextPowerOfTwo(root)), maximum), 1);
    int height =
        std::max(std::min(static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(totalArea / width))), maximum), 1);

    AtlasNode tree;
    int shrinkRounds = 0;
    // Grows the atlas until both sides reach the maximum, and only then shrinks the entries. Block
    // alignment is requested only while the mode is still compressed.
    while (!TryPlacing(tree, width, height, order, entries, padding, mode != kPackARGB32))
    {
        if (width == maximum && height == maximum)
        {
            // Bounds the retries, since entries with a side of 4 or less no longer shrink. Failing
            // here leaves both the atlas and the rects unwritten.
            if (++shrinkRounds > kMaxShrinkRounds)
                return false;
            for (PackingEntry& entry : entries)
            {
                if (entry.width > 4 && entry.height > 4)
                {
                    // Integer steps of three quarters: 100x60 becomes 75x45, then 56x33. The sort
                    // order is not recomputed.
                    entry.width = entry.width * 3 / 4;
                    entry.height = entry.height * 3 / 4;
                }
            }
            height = width;
            // Shrunk entries no longer match their source blocks, so the pixels have to be scaled
            // and the alignment is dropped.
            mode = kPackARGB32;
            continue;
        }
        GrowAtlas(width, height, maximum);
    }

    for (int i = 0; i < count; ++i)
    {
        const PackingEntry& entry = entries[i];
        const float x = entry.node->rect.x;
        const float y = entry.node->rect.y;
        const float w = float(width);
        const float h = float(height);
        // Uses the entry size, not the node's, so padding stays outside the rect. A 64 wide entry
        // at x 128 in a 256 wide atlas gives x 0.5 and width 0.25.
        rects[i] = Rectf(x / w, y / h, (x + float(entry.width)) / w - x / w, (y + float(entry.height)) / h - y / h);
    }

    if (mode != kPackARGB32)
        FillCompressed(atlas, mode, textures, order, entries, width, height, mipMaps);
    else
        FillARGB32(atlas, textures, order, entries, width, height, mipMaps);
    return true;
}

bool PackTextures(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding,
                  bool apply)
{
    const int maximum = std::min(maximumSize, GetGraphicsCaps().maxTextureSize);

    std::vector<Texture2D*> distinct;
    std::vector<int> slot(static_cast<size_t>(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        rects[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        if (textures[i] == nullptr)
            continue;
        const auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // Read before the push: for a new texture the distance to the end is the index it is about
        // to get. The textures A, null, A, B give slots 0, -1, 0, 1.
        slot[i] = static_cast<int>(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }

    if (distinct.empty())
    {
        if (apply)
        {
            // UpdateImageData would rebuild the mip chain, so a compressed atlas is uploaded with
            // the levels it has.
            if (IsCompressedTextureFormat(atlas.GetTextureFormat()))
                atlas.UpdateImageDataKeepMipMaps();
            else
                atlas.UpdateImageData();
        }
        return true;
    }

    std::vector<Rectf> distinctRects(distinct.size());
    // On failure the caller's rects are all zero, as cleared above.
    if (!PackTextureAtlas(atlas, maximum, static_cast<int>(distinct.size()), distinct.data(), distinctRects.data(),
                          padding, 0))
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (slot[i] >= 0)
            rects[i] = distinctRects[static_cast<size_t>(slot[i])];
    }

    // Only level 0 of an ARGB32 atlas has been filled, while a compressed one got its levels from
    // the sources.
    if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
        atlas.RebuildMipMap();
    // The chain is already final here, so the variant that keeps it is enough. Without apply the
    // result stays in CPU memory.
    if (apply)
        atlas.UpdateImageDataKeepMipMaps();
    return true;
}
