// The animation's tables and their editing operations.

#include "Gfx/KGfxAnimation.h"

#include "Gfx/KGfxImageRef.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxAnimation, KSysObject)

KGfxAnimation::KGfxAnimation()
{
    Init();
}

// Inside a destructor the virtual call reaches this class's Clear, not an override; a derived
// class has to free its own data itself.
KGfxAnimation::~KGfxAnimation()
{
    Clear();
}

// Leaves the layer and image tables alone, so Clear has to come first when they hold anything: the
// frame count that describes the blocks is lost here.
void KGfxAnimation::Init()
{
    m_header = {};
    m_header.frameRecordSize = kDefaultRecordSize;
    m_imagesEmbedded = 0;
    m_frameOffsets.RemoveAll();
}

void KGfxAnimation::UpdateHeader()
{
    // The product needs 64 bits, since 65535 frames of 255 layers at 1024 bytes pass 32 bits.
    // Three layers of 10 frames at 10 bytes give 300, stored as 304.
    const uint64_t frameBytes =
        uint64_t{m_header.frameCount} * m_layers.GetSize() * m_header.frameRecordSize;
    m_header.frameDataSize = static_cast<uint32_t>(frameBytes + 4);
    m_header.imageCount = static_cast<uint16_t>(m_images.GetSize());
    m_header.layerCount = static_cast<uint8_t>(m_layers.GetSize());
}

// Keeps the name, record size, frame rate, play mode and picture size; Init resets all of these
// but the name.
void KGfxAnimation::Clear()
{
    for (int32_t layer = 0; layer < m_layers.GetSize(); ++layer)
    {
        // The pair array holds the block addresses as plain integers, so the blocks must be freed
        // before the entries go.
        delete[] LayerBlock(layer);
    }
    m_layers.RemoveAll();
    DeleteImages();
    m_frameOffsets.RemoveAll();
    m_header.layerCount = 0;
    m_header.frameCount = 0;
    m_header.imageCount = 0;
}

void KGfxAnimation::DeleteImages()
{
    for (int32_t index = 0; index < m_images.GetSize(); ++index)
    {
        delete m_images[index];
    }
    m_images.RemoveAll();
}

void KGfxAnimation::SetSize(uint16_t width, uint16_t height)
{
    m_header.width = width;
    m_header.height = height;
}

uint32_t KGfxAnimation::GetLayerWord(int32_t layer) const
{
    if (layer < 0 || layer >= m_layers.GetSize())
    {
        return 0;
    }
    return static_cast<uint32_t>(m_layers[layer].first);
}

KGfxImageRef* KGfxAnimation::GetImageRef(int32_t index) const
{
    if (index < 0 || index >= m_images.GetSize())
    {
        return nullptr;
    }
    return m_images[index];
}

// Does no range check, so callers test the layer first. The result is null while the frame count
// is 0.
uint8_t* KGfxAnimation::LayerBlock(int32_t layer) const
{
    return reinterpret_cast<uint8_t*>(m_layers[layer].second);
}

bool KGfxAnimation::IsFrame(int32_t layer, int32_t frame) const
{
    return layer >= 0 && layer < m_layers.GetSize() && frame >= 0 &&
           static_cast<uint32_t>(frame) < m_header.frameCount;
}

void KGfxAnimation::ClearRecord(uint8_t* record) const
{
    std::memset(record, 0, m_header.frameRecordSize);
    // After the zero fill the image index would be 0, a real table entry; kNoImage makes the frame
    // draw nothing. Bytes past the first 10 stay zero.
    new (record) KGfxAnimFrame{KGfxAnimFrame::kNoImage, 0, 0, 0};
}

uint8_t* KGfxAnimation::NewBlock(uint32_t count) const
{
    if (count == 0)
    {
        return nullptr;
    }
    uint8_t* block = new uint8_t[size_t{count} * m_header.frameRecordSize];
    for (uint32_t frame = 0; frame < count; ++frame)
    {
        ClearRecord(block + size_t{frame} * m_header.frameRecordSize);
    }
    return block;
}

// One offset table serves all layers, so it must be rebuilt whenever the record size or the frame
// count changes. With 12-byte records, frame 3 starts at 36.
void KGfxAnimation::RebuildFrameOffsets(uint32_t count)
{
    m_frameOffsets.SetSize(static_cast<int>(count));
    for (uint32_t frame = 0; frame < count; ++frame)
    {
        m_frameOffsets[static_cast<int>(frame)] = frame * m_header.frameRecordSize;
    }
}

// Gives each layer a new block and copies the frames both counts share: going from 5 to 3 drops
// the last two, going from 3 to 5 adds two blank ones. Pointers from GetFrame are invalid after a
// change. Without layers the count is still kept, and AddLayer uses it for later blocks.
bool KGfxAnimation::SetFrameCount(uint32_t count)
{
    if (count > kMaxFrames)
    {
        return false;
    }
    const uint32_t old = m_header.frameCount;
    if (count == old)
    {
        return true;
    }
    RebuildFrameOffsets(count);
    const size_t recordSize = m_header.frameRecordSize;
    for (int32_t layer = 0; layer < m_layers.GetSize(); ++layer)
    {
        uint8_t* oldBlock = LayerBlock(layer);
        uint8_t* block = NewBlock(count);
        if (block && oldBlock)
        {
            std::memcpy(block, oldBlock, std::min(count, old) * recordSize);
        }
        delete[] oldBlock;
        m_layers[layer].second = reinterpret_cast<uintptr_t>(block);
    }
    m_header.frameCount = static_cast<uint16_t>(count);
    return true;
}

bool KGfxAnimation::SetFrameRecordSize(uint32_t size)
{
    if (size < kDefaultRecordSize || size > kMaxRecordSize)
    {
        return false;
    }
    // Frame blocks keep their size: a new record size would read past them.
    if (m_header.frameCount != 0 && m_layers.GetSize() != 0)
    {
        return false;
    }
    m_header.frameRecordSize = size;
    // Frames may be counted while no layer exists, and their offsets depend on the new size.
    RebuildFrameOffsets(m_header.frameCount);
    return true;
}

// The limit of 255 keeps the count within the header's one byte. A position at or past the end
// appends, and an insertion raises the index of the layers behind it.
int32_t KGfxAnimation::AddLayer(uint32_t word, int32_t position)
{
    if (m_layers.GetSize() >= kMaxLayers)
    {
        return -1;
    }
    const KSysPair layer = {word, reinterpret_cast<uintptr_t>(NewBlock(m_header.frameCount))};
    int32_t index = m_layers.GetSize();
    if (position < 0 || position >= m_layers.GetSize())
    {
        m_layers.Add(layer);
    }
    else
    {
        m_layers.InsertAt(position, layer);
        index = position;
    }
    m_header.layerCount = static_cast<uint8_t>(m_layers.GetSize());
    return index;
}

void KGfxAnimation::RemoveLayer(int32_t layer)
{
    if (layer < 0 || layer >= m_layers.GetSize())
    {
        return;
    }
    delete[] LayerBlock(layer);
    m_layers.RemoveAt(layer);
    m_header.layerCount = static_cast<uint8_t>(m_layers.GetSize());
    if (m_layers.IsEmpty())
    {
        // The frame count goes with the last layer, so a layer added afterwards has no frames
        // until SetFrameCount is called again.
        m_header.frameCount = 0;
        m_frameOffsets.RemoveAll();
    }
}

// The pointer leads into the layer's block and lasts until SetFrameCount changes the count or the
// layer is removed or cleared.
KGfxAnimFrame* KGfxAnimation::GetFrame(int32_t layer, int32_t frame)
{
    if (!IsFrame(layer, frame))
    {
        return nullptr;
    }
    return reinterpret_cast<KGfxAnimFrame*>(LayerBlock(layer) + m_frameOffsets[frame]);
}

// record must supply the full record size, not just the 10 bytes of KGfxAnimFrame. A null record
// changes nothing and still returns the frame.
KGfxAnimFrame* KGfxAnimation::SetFrame(int32_t layer, const void* record, int32_t frame)
{
    KGfxAnimFrame* target = GetFrame(layer, frame);
    if (target && record)
    {
        std::memcpy(static_cast<void*>(target), record, m_header.frameRecordSize);
    }
    return target;
}

// Resets the 10 known bytes; the rest of a larger record stays, unlike in ClearRecord.
void KGfxAnimation::ClearFrame(int32_t layer, int32_t frame)
{
    if (KGfxAnimFrame* target = GetFrame(layer, frame))
    {
        *target = {KGfxAnimFrame::kNoImage, 0, 0, 0};
    }
}

void KGfxAnimation::RemoveFrame(int32_t layer, int32_t frame)
{
    if (!IsFrame(layer, frame))
    {
        return;
    }
    const size_t recordSize = m_header.frameRecordSize;
    uint8_t* at = LayerBlock(layer) + frame * recordSize;
    const size_t later = m_header.frameCount - 1 - static_cast<uint32_t>(frame);
    // Source and target overlap, hence memmove. Removing frame 1 of 5 moves records 2, 3 and 4
    // down and leaves the frame count at 5, with the last two records equal.
    std::memmove(at, at + recordSize, later * recordSize);
}

void KGfxAnimation::MoveFrame(int32_t from, int32_t to, int32_t layer)
{
    const int32_t count = static_cast<int32_t>(m_header.frameCount);
    if (from < 0 || from >= count || to < 0 || to >= count)
    {
        return;
    }
    const size_t recordSize = m_header.frameRecordSize;
    const auto saved = std::make_unique<uint8_t[]>(recordSize);
    const int32_t first = layer < 0 ? 0 : layer;
    const int32_t last = layer < 0 ? m_layers.GetSize() - 1 : layer;
    // A layer index past the end makes the loop run zero times, so the call does nothing.
    for (int32_t each = first; each <= last && each < m_layers.GetSize(); ++each)
    {
        uint8_t* block = LayerBlock(each);
        std::memcpy(saved.get(), block + from * recordSize, recordSize);
        RemoveFrame(each, from);
        uint8_t* at = block + to * recordSize;
        // Opens a gap at to by overwriting the duplicate that RemoveFrame leaves at the end.
        // Moving 0 to 2 in A B C D gives B C D D after the removal, then B C A D once the saved
        // record is written.
        std::memmove(at + recordSize, at, (count - 1 - to) * recordSize);
        std::memcpy(at, saved.get(), recordSize);
    }
}

// The image table owns the result and releases it with delete, so an override must return an
// object made with new.
KGfxImageRef* KGfxAnimation::CreateImageRef()
{
    return new KGfxImageRef();
}

int32_t KGfxAnimation::AddImage(const KSysString& name, int32_t position)
{
    // Replacing an entry does not grow the table, so it works even when the table is full.
    const bool append = position < 0 || position >= m_images.GetSize();
    if (append && m_images.GetSize() >= kMaxImages)
    {
        return -1;
    }
    KGfxImageRef* entry = CreateImageRef();
    // The new entry is named before the old one is deleted, because name may refer to the old
    // entry's own string.
    entry->SetName(name);
    if (append)
    {
        return m_images.Add(entry);
    }
    delete m_images[position];
    m_images[position] = entry;
    return position;
}

// After entry 2 is removed, a frame that holds index 5 shows what used to be entry 6. The header's
// image count follows at the next UpdateHeader.
void KGfxAnimation::RemoveImage(int32_t index)
{
    if (index < 0 || index >= m_images.GetSize())
    {
        return;
    }
    delete m_images[index];
    m_images.RemoveAt(index);
}

KGfxImage* KGfxAnimation::GetImage(int32_t index)
{
    KGfxImageRef* entry = GetImageRef(index);
    return entry ? entry->GetImage() : nullptr;
}

// Compares case-sensitively and in table order, so the lowest index wins among equal names.
int32_t KGfxAnimation::FindOrAddImage(const char* name)
{
    for (int32_t index = 0; index < m_images.GetSize(); ++index)
    {
        if (std::strcmp(m_images[index]->GetName(), name) == 0)
        {
            return index;
        }
    }
    return AddImage(name);
}

} // namespace Karvo
