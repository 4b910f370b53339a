/*
 * Reduces a picture to at most 256 colours in two passes over its pixels. The first adds each
 * colour to the tree and folds a branch whenever there are too many leaves; BuildPalette then
 * turns the remaining end nodes into averaged entries, and the second pass looks up each pixel's
 * index. The depth limit, leaf count and per-level lists of foldable nodes are shared state that
 * adding, folding and deleting must keep in step.
 */
#include "Gfx/KGfxOctreeQuantizer.h"

namespace Karvo
{

namespace
{

// Level 0 uses the top bit and level 7 the lowest, so level must stay within 0 to 7. For colour
// (200, 100, 50), level 0 gives 4 and level 1 gives 6.
int ChildIndex(int32_t level, uint8_t red, uint8_t green, uint8_t blue)
{
    const int bit = 7 - level;
    return ((red >> bit) & 1) * 4 + ((green >> bit) & 1) * 2 + ((blue >> bit) & 1);
}

// Assembling bytes one by one needs no alignment and handles 3-byte pixels; bytes 0x34, 0x12 give
// 0x1234.
uint32_t ReadLittleEndian(const uint8_t* address, int32_t bytes)
{
    uint32_t pixel = 0;
    for (int32_t index = 0; index < bytes; ++index)
        pixel |= static_cast<uint32_t>(address[index]) << (8 * index);
    return pixel;
}

} // namespace

KGfxOctreeQuantizer::KGfxOctreeQuantizer(uint8_t* palette) : m_root(nullptr), m_palette(palette)
{
    for (uint32_t index = 0; index < kMaxColours; ++index)
    {
        m_palette[index * 4] = 0;
        m_palette[index * 4 + 1] = 0;
        m_palette[index * 4 + 2] = 0;
    }
    m_root = NewNode(0);
}

KGfxOctreeQuantizer::~KGfxOctreeQuantizer()
{
    DeleteNode(m_root);
}

KGfxOctreeNode* KGfxOctreeQuantizer::NewNode(int32_t level)
{
    KGfxOctreeNode* node = new KGfxOctreeNode{};
    node->level = level;
    // A node at the depth limit can get no children, so it counts as a leaf from the start.
    if (level >= m_depthLimit)
    {
        node->leaf = true;
        ++m_leafCount;
    }
    return node;
}

void KGfxOctreeQuantizer::DeleteChildren(KGfxOctreeNode* node)
{
    for (KGfxOctreeNode*& child : node->children)
    {
        if (child)
        {
            DeleteNode(child);
            child = nullptr;
            --node->childCount;
        }
    }
}

void KGfxOctreeQuantizer::DeleteNode(KGfxOctreeNode* node)
{
    // Children go first, while the node still holds their pointers; each leaf freed on the way
    // lowers the count.
    DeleteChildren(node);
    // The list must never point at a freed node.
    if (node->listed)
        Unlist(node);
    if (node->leaf)
        --m_leafCount;
    delete node;
}

void KGfxOctreeQuantizer::List(KGfxOctreeNode* node)
{
    KGfxOctreeNode*& head = m_reducible[node->level];
    node->previous = nullptr;
    node->next = head;
    if (head)
        head->previous = node;
    head = node;
    node->listed = true;
}

void KGfxOctreeQuantizer::Unlist(KGfxOctreeNode* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        m_reducible[node->level] = node->next;
    if (node->next)
        node->next->previous = node->previous;
    node->next = nullptr;
    node->previous = nullptr;
    node->listed = false;
}

void KGfxOctreeQuantizer::AddColour(uint8_t red, uint8_t green, uint8_t blue)
{
    KGfxOctreeNode* node = m_root;
    for (;;)
    {
        node->redSum += red;
        node->greenSum += green;
        node->blueSum += blue;
        ++node->pixelCount;
        // The level test matters after Reduce lowers the limit: a node now at the limit may have
        // been made earlier as an inner node, without the leaf flag.
        if (node->leaf || node->level >= m_depthLimit)
            return;
        KGfxOctreeNode*& child = node->children[ChildIndex(node->level, red, green, blue)];
        if (!child)
        {
            child = NewNode(node->level + 1);
            ++node->childCount;
        }
        // A node becomes foldable with its second child, since folding a single branch would save
        // no leaf.
        if (node->childCount > 1 && !node->listed)
            List(node);
        node = child;
    }
}

void KGfxOctreeQuantizer::Reduce()
{
    // Starting at the deepest level with a listed node means everything below has at most one
    // child, so each child of the chosen node holds exactly one leaf. Folding three children
    // removes three leaves and adds one.
    int32_t level = m_depthLimit - 1;
    while (level >= 0 && !m_reducible[level])
        --level;
    if (level < 0)
        return;
    // The fewest pixels wins; among equals the one nearest the front (the most recently listed).
    KGfxOctreeNode* chosen = m_reducible[level];
    for (KGfxOctreeNode* node = chosen->next; node; node = node->next)
    {
        if (node->pixelCount < chosen->pixelCount)
            chosen = node;
    }
    Unlist(chosen);
    // No sums need moving up, because AddColour already counted every pixel in each node it
    // passed.
    DeleteChildren(chosen);
    chosen->leaf = true;
    ++m_leafCount;
    // Later colours stop one level below the fold. With a limit of 8, folding at level 5 makes it
    // 6, while folding at level 7 changes nothing.
    if (chosen->level < m_depthLimit - 1)
        m_depthLimit = chosen->level + 1;
}

void KGfxOctreeQuantizer::AddToPalette(KGfxOctreeNode* node, uint32_t& index)
{
    if (IsEntry(node))
    {
        uint8_t* entry = m_palette + index * 4;
        // The count is not zero here, as AddColour counts a pixel in each node it creates, and an
        // empty root is no entry. Red values 10, 20 and 30 average to 20.
        entry[0] = static_cast<uint8_t>(node->redSum / node->pixelCount);
        entry[1] = static_cast<uint8_t>(node->greenSum / node->pixelCount);
        entry[2] = static_cast<uint8_t>(node->blueSum / node->pixelCount);
        entry[3] = 0;
        node->paletteIndex = static_cast<uint8_t>(index);
        ++index;
        return;
    }
    for (KGfxOctreeNode* child : node->children)
    {
        if (child)
            AddToPalette(child, index);
    }
}

// The leaf count must be at most 256 before this call, or indices would not fit a byte or the
// palette.
void KGfxOctreeQuantizer::BuildPalette()
{
    uint32_t index = 0;
    AddToPalette(m_root, index);
}

uint8_t KGfxOctreeQuantizer::FindIndex(uint8_t red, uint8_t green, uint8_t blue) const
{
    const KGfxOctreeNode* node = m_root;
    while (!IsEntry(node))
    {
        const KGfxOctreeNode* child = node->children[ChildIndex(node->level, red, green, blue)];
        // A colour that was never added stops at the deepest node it shares.
        if (!child)
            break;
        node = child;
    }
    return node->paletteIndex;
}

bool KGfxQuantizeToPalette(const KGfxPixelFormat&, uint8_t* out, int32_t outPitch, uint8_t* palette,
                           int32_t, const KGfxPixelFormat& srcFormat, const uint8_t* src,
                           int32_t srcPitch, int32_t srcBytesPerPixel, int32_t width,
                           int32_t height)
{
    // Built before the size check, so an unsupported pixel size still clears the palette but
    // leaves the output untouched.
    KGfxOctreeQuantizer quantizer(palette);
    if (srcBytesPerPixel < 1 || srcBytesPerPixel > 4)
        return true;
    const KGfxChannel red = KGfxRedChannel(srcFormat);
    const KGfxChannel green = KGfxGreenChannel(srcFormat);
    const KGfxChannel blue = KGfxBlueChannel(srcFormat);
    const auto forEachPixel = [&](auto&& visit)
    {
        for (int32_t row = 0; row < height; ++row)
        {
            const uint8_t* srcRow = src + static_cast<intptr_t>(row) * srcPitch;
            for (int32_t column = 0; column < width; ++column)
            {
                const uint32_t pixel =
                    ReadLittleEndian(srcRow + column * srcBytesPerPixel, srcBytesPerPixel);
                visit(row, column, static_cast<uint8_t>(red.Widen(pixel)),
                      static_cast<uint8_t>(green.Widen(pixel)),
                      static_cast<uint8_t>(blue.Widen(pixel)));
            }
        }
    };
    forEachPixel(
        [&](int32_t, int32_t, uint8_t r, uint8_t g, uint8_t b)
        {
            quantizer.AddColour(r, g, b);
            // One colour adds at most one leaf, so the count peaks at 257 and memory stays bounded
            // however large the picture is.
            while (quantizer.GetLeafCount() > KGfxOctreeQuantizer::kMaxColours)
                quantizer.Reduce();
        });
    quantizer.BuildPalette();
    // Indices are final only once all colours are in, hence the second pass. Each pixel is read
    // before its index is written, which is what permits working in place.
    forEachPixel(
        [&](int32_t row, int32_t column, uint8_t r, uint8_t g, uint8_t b)
        { out[static_cast<intptr_t>(row) * outPitch + column] = quantizer.FindIndex(r, g, b); });
    return true;
}

} // namespace Karvo
