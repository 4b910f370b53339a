#pragma once

#include <cstdint>

namespace Karvo
{

// One node of the colour octree. Every colour added through a node is in its sums and count, so
// any node can stand for the average of its subtree.
struct KGfxOctreeNode
{
    int32_t level;
    bool leaf;
    bool listed; // in its level's reducible list
    uint32_t pixelCount;
    uint8_t paletteIndex;
    uint32_t redSum;
    uint32_t greenSum;
    uint32_t blueSum;
    uint8_t childCount;
    KGfxOctreeNode* children[8]; // by red bit x 4 + green bit x 2 + blue bit
    KGfxOctreeNode* next;
    KGfxOctreeNode* previous;
};

} // namespace Karvo
