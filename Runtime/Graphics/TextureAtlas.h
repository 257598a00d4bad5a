// Texture atlas packing: several textures placed into one atlas texture by a binary-tree bin
// packer that grows the atlas in powers of two up to a maximum and shrinks the sources when
// they still do not fit; each source gets its rectangle in texture coordinates.
#pragma once

#include "Runtime/Math/Rect.h"

#include <memory>

class Texture2D;

// A node of the packing tree: a leaf (no children) is free or taken; an inner node has split
// its rectangle between its two children, which it owns.
struct AtlasNode
{
    std::unique_ptr<AtlasNode> children[2];
    Rectf rect;
    bool taken = false;
};

// The node that now holds a width x height placement (plus padding to the right and above), or
// null when none is free. With alignTo4 the split positions are rounded up to whole 4x4 blocks.
AtlasNode* AtlasNodeInsert(AtlasNode* node, int width, int height, int padding, bool alignTo4);

// Packs the distinct textures into atlas. rects receives one rectangle per texture. False, with
// the atlas unchanged, when they do not fit even after shrinking them 100 times.
bool PackTextureAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects,
                      int padding, int flags);

// The script entry: null entries get (0, 0, 0, 0) and a texture listed several times is packed
// once, every entry getting its rectangle. With apply the atlas is uploaded afterwards.
bool PackTextures(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding,
                  bool apply);
