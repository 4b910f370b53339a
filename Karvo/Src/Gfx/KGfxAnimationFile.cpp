// The binary form of animations: ANIM files of versions 0x0100, 0x0200 and 0x8200.

#include "Gfx/KGfxAnimation.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageFile.h"
#include "Gfx/KGfxImageRef.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysLog.h"

#include <cstring>
#include <memory>

namespace Karvo
{

namespace
{

constexpr char kMagic[4] = {'A', 'N', 'I', 'M'};

// Version 0x0100: a 48-byte header with a 33-byte name field, and 36-byte image records whose
// last 32 bytes are the name.
constexpr uint32_t kOldHeaderSize = 48;
constexpr uint32_t kOldNameField = 33;
constexpr uint32_t kOldImageRecordSize = 36;
constexpr uint32_t kOldImageNameOffset = 4;

// Text of a fixed field, ended by a 0 byte or by the field's end.
KSysString FieldText(const uint8_t* field, size_t size)
{
    const char* text = reinterpret_cast<const char*>(field);
    // strnlen stops at the field's size, so a name that fills the field without a 0 byte is not
    // read past its end.
    return KSysString(text, static_cast<int>(strnlen(text, size)));
}

// A name after its length byte.
bool ReadCountedName(KSysFile* file, KSysString& name)
{
    uint8_t length = 0;
    if (!KGfxReadExactly(file, &length, 1))
    {
        return false;
    }
    char* text = name.BeginWriteOfLength(length);
    if (length != 0 && !KGfxReadExactly(file, text, length))
    {
        // The buffer may be partly filled by now, so the name is emptied. If the length byte
        // itself is missing, name stays as it was.
        name.Empty();
        return false;
    }
    return true;
}

void WriteCountedName(KSysFile* file, const KSysString& name)
{
    // The length must fit one byte; Write checks the names it will store before it calls this.
    const uint8_t length = static_cast<uint8_t>(name.GetLength());
    file->Write(&length, 1);
    if (length != 0)
    {
        file->Write(name.GetText(), length);
    }
}

// Converts the first 10 bytes of a stored record to host values at offsets 0, 2, 4 and 6.
// EncodeRecord uses the same offsets in reverse, so the two must change together.
void DecodeRecord(const uint8_t* bytes, KGfxAnimFrame& frame)
{
    frame.image = KGfxGet16(bytes);
    frame.x = static_cast<int16_t>(KGfxGet16(bytes + 2));
    frame.y = static_cast<int16_t>(KGfxGet16(bytes + 4));
    frame.flags = KGfxGet32(bytes + 6);
}

void EncodeRecord(const KGfxAnimFrame& frame, uint8_t* bytes)
{
    KGfxPut16(bytes, frame.image);
    KGfxPut16(bytes + 2, static_cast<uint16_t>(frame.x));
    KGfxPut16(bytes + 4, static_cast<uint16_t>(frame.y));
    KGfxPut32(bytes + 6, frame.flags);
}

} // namespace

// Fields are taken one by one because the stored form has no padding: three single bytes, four
// 16-bit values from offset 3 and three 32-bit values from offset 11 make 23. Write must keep the
// same offsets.
void KGfxAnimHeader::Read(const uint8_t (&bytes)[StoredSize])
{
    framesPerSecond = bytes[0];
    playMode = bytes[1];
    layerCount = bytes[2];
    frameCount = KGfxGet16(bytes + 3);
    imageCount = KGfxGet16(bytes + 5);
    width = KGfxGet16(bytes + 7);
    height = KGfxGet16(bytes + 9);
    frameRecordSize = KGfxGet32(bytes + 11);
    reserved = KGfxGet32(bytes + 15);
    frameDataSize = KGfxGet32(bytes + 19);
}

void KGfxAnimHeader::Write(uint8_t (&bytes)[StoredSize]) const
{
    bytes[0] = framesPerSecond;
    bytes[1] = playMode;
    bytes[2] = layerCount;
    KGfxPut16(bytes + 3, frameCount);
    KGfxPut16(bytes + 5, imageCount);
    KGfxPut16(bytes + 7, width);
    KGfxPut16(bytes + 9, height);
    KGfxPut32(bytes + 11, frameRecordSize);
    KGfxPut32(bytes + 15, reserved);
    KGfxPut32(bytes + 19, frameDataSize);
}

// Clear comes first because it needs the tables to free their contents; Init then restores what
// Clear keeps, such as the default record size.
void KGfxAnimation::ResetAfterFailedRead()
{
    Clear();
    Init();
}

// Header values go to the caller's copy, but the name goes straight into m_name, even when a later
// part fails. Read therefore saves the old name beforehand.
bool KGfxAnimation::ReadStart(KSysFile* file, uint16_t& version, KGfxAnimHeader& header)
{
    uint8_t start[6];
    if (!KGfxReadExactly(file, start, sizeof start) || std::memcmp(start, kMagic, 4) != 0)
    {
        return false;
    }
    version = KGfxGet16(start + 4);
    if (version == kVersionOld)
    {
        uint8_t old[kOldHeaderSize];
        if (!KGfxReadExactly(file, old, sizeof old))
        {
            return false;
        }
        m_name = FieldText(old, kOldNameField);
        // The old layout has no record size, reserved or data size field; they start at zero, and
        // the record size is then set to 10.
        header = {};
        // The numbers follow the 33-byte name, at offsets 33 to 43. The last four bytes of the
        // header are read, which moves the file on, but not used.
        header.framesPerSecond = old[33];
        header.playMode = old[34];
        header.layerCount = old[35];
        header.frameCount = KGfxGet16(old + 36);
        header.imageCount = KGfxGet16(old + 38);
        header.width = KGfxGet16(old + 40);
        header.height = KGfxGet16(old + 42);
        header.frameRecordSize = kDefaultRecordSize;
        return true;
    }
    // Removing the embedded flag lets 0x0200 and 0x8200 through. 0x8100 becomes 0x0100 and is
    // refused, as the flag does not combine with the old layout.
    if ((version & ~kEmbeddedImages) != kVersion)
    {
        return false;
    }
    uint8_t stored[KGfxAnimHeader::StoredSize];
    if (!ReadCountedName(file, m_name) || !KGfxReadExactly(file, stored, sizeof stored))
    {
        return false;
    }
    header.Read(stored);
    return true;
}

bool KGfxAnimation::ReadImageNames(KSysFile* file, uint16_t version, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index)
    {
        KSysString name;
        if (version == kVersionOld)
        {
            uint8_t record[kOldImageRecordSize];
            if (!KGfxReadExactly(file, record, sizeof record))
            {
                return false;
            }
            name =
                FieldText(record + kOldImageNameOffset, kOldImageRecordSize - kOldImageNameOffset);
        }
        else if (!ReadCountedName(file, name))
        {
            return false;
        }
        // Frames refer to images by position, so names are added in file order and repeated ones
        // get their own entry; FindOrAddImage would merge them and shift the later indices.
        AddImage(name);
    }
    return true;
}

// Expects the file to stand at the first layer, since it measures from the current position to the
// end.
bool KGfxAnimation::LayersFitFile(KSysFile* file, const KGfxAnimHeader& header) const
{
    const int32_t position = file->GetPosition();
    const int32_t length = file->GetLength();
    if (position < 0 || length < position)
    {
        return false;
    }
    // Each layer is a 4-byte word plus its records: 2 layers of 10 frames at 10 bytes need 2 * (4
    // + 100) = 208 bytes. The sum is 64-bit because the largest counts pass 32 bits.
    const uint64_t needed =
        uint64_t{header.layerCount} * (4 + uint64_t{header.frameCount} * header.frameRecordSize);
    return needed <= static_cast<uint64_t>(length - position);
}

// Loads into the object itself: start, image names, layers, then embedded images. The order
// matters, as the image table must be empty before names arrive, and the record size and frame
// count must be set before layers are allocated.
bool KGfxAnimation::Read(KSysFile* file)
{
    // A file that does not read leaves the name as it was.
    const KSysString name = m_name;
    const auto fail = [this, &name]
    {
        ResetAfterFailedRead();
        m_name = name;
        return false;
    };
    uint16_t version = 0;
    KGfxAnimHeader header{};
    if (!ReadStart(file, version, header))
    {
        return fail();
    }
    // Later steps decode 10 bytes from each record and size their blocks by this value, so it is
    // checked before anything is allocated.
    if (header.frameRecordSize < kDefaultRecordSize || header.frameRecordSize > kMaxRecordSize)
    {
        KSysLog("KARVO: Animation: %s: frame record size %u is not supported\n", m_name.GetText(),
                header.frameRecordSize);
        return fail();
    }
    Clear();
    m_imagesEmbedded = (version & kEmbeddedImages) ? 1 : 0;
    // Assigned directly because Clear has just removed the layers; the frame offsets are built
    // from it in SetFrameCount.
    m_header.frameRecordSize = header.frameRecordSize;
    m_header.reserved = 0;
    // Files with embedded images carry no name records, so for them the layers follow the header
    // at once.
    if (!m_imagesEmbedded && !ReadImageNames(file, version, header.imageCount))
    {
        KSysLog("KARVO: Animation: %s: the file ends inside its image names\n", m_name.GetText());
        return fail();
    }
    // Checked before any frame block is allocated, so a short file that announces large counts
    // fails here without using the memory.
    if (!LayersFitFile(file, header))
    {
        KSysLog("KARVO: Animation: %s: %u layers of %u frames do not fit the file\n",
                m_name.GetText(), header.layerCount, header.frameCount);
        return fail();
    }
    // Set while there are no layers, so AddLayer allocates each block once at its final size.
    SetFrameCount(header.frameCount);
    for (uint32_t layer = 0; layer < header.layerCount; ++layer)
    {
        uint8_t word[4];
        // AddLayer runs as an argument after the word has been read; if it returned -1,
        // ReadLayerFrames would refuse the index.
        if (!KGfxReadExactly(file, word, sizeof word) ||
            !ReadLayerFrames(file, AddLayer(KGfxGet32(word))))
        {
            return fail();
        }
    }
    if (m_imagesEmbedded)
    {
        // A missing or unreadable image does not fail the load; the table then holds fewer entries
        // than the file announced.
        ReadEmbeddedImages(file, header.imageCount);
    }
    m_header.framesPerSecond = header.framesPerSecond;
    // An animation of a single frame is set to play once, whatever mode the file stores.
    m_header.playMode = header.frameCount == 1 ? uint8_t{PlayOnce} : header.playMode;
    m_header.width = header.width;
    m_header.height = header.height;
    // The counts come from the tables as actually filled, not from the file's header.
    UpdateHeader();
    return true;
}

// Reads records straight into the layer's block and converts them in place. On a short file the
// block is left partly filled; Read then discards everything.
bool KGfxAnimation::ReadLayerFrames(KSysFile* file, int32_t layer)
{
    if (layer < 0 || layer >= m_layers.GetSize())
    {
        return false;
    }
    const uint32_t recordSize = m_header.frameRecordSize;
    for (uint32_t frame = 0; frame < m_header.frameCount; ++frame)
    {
        uint8_t* record = LayerBlock(layer) + m_frameOffsets[static_cast<int>(frame)];
        if (!KGfxReadExactly(file, record, recordSize))
        {
            return false;
        }
        // Decoding goes through a local because source and target are the same bytes. Copying back
        // 10 bytes leaves the rest of a larger record as the file has it.
        KGfxAnimFrame decoded;
        DecodeRecord(record, decoded);
        std::memcpy(record, &decoded, sizeof decoded);
    }
    return true;
}

void KGfxAnimation::ReadEmbeddedImages(KSysFile* file, uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index)
    {
        const int32_t start = file->GetPosition();
        KGfxImage* image = nullptr;
        if (KGfxImage::Load(file, image, 2) != KGfxImage::ResultOk)
        {
            // Going back to the start of the failed record lets data stored after the images still
            // be read from there.
            file->Seek(start, 0);
            return;
        }
        // Embedded images come without names, so frames reach them by table index.
        const int32_t entry = AddImage(KSysString());
        if (KGfxImageRef* ref = GetImageRef(entry))
        {
            ref->SetImage(image);
        }
        else
        {
            // A full table gives index -1 and so no reference to hand the image to, and it is
            // deleted here.
            delete image;
        }
    }
}

bool KGfxAnimation::Write(KSysFile* file, bool embedImages)
{
    // All length checks come before the first byte is written, so a refused call leaves the file
    // untouched.
    if (m_name.GetLength() > kMaxNameLength)
    {
        return false;
    }
    for (int32_t index = 0; index < m_images.GetSize(); ++index)
    {
        // With embedded images the names are not stored, so their length does not matter.
        if (!embedImages && m_images[index]->GetName().GetLength() > kMaxNameLength)
        {
            return false;
        }
    }
    // Must precede m_header.Write, because AddImage and RemoveImage do not update the header's
    // image count.
    UpdateHeader();
    m_imagesEmbedded = embedImages ? 1 : 0;
    uint8_t start[6];
    std::memcpy(start, kMagic, 4);
    // Gives 0x8200 with images and 0x0200 without; the old version is read but never written.
    KGfxPut16(start + 4, embedImages ? (kVersion | kEmbeddedImages) : kVersion);
    file->Write(start, sizeof start);
    WriteCountedName(file, m_name);
    uint8_t stored[KGfxAnimHeader::StoredSize];
    m_header.Write(stored);
    file->Write(stored, sizeof stored);
    if (!embedImages)
    {
        for (int32_t index = 0; index < m_images.GetSize(); ++index)
        {
            WriteCountedName(file, m_images[index]->GetName());
        }
    }
    for (int32_t layer = 0; layer < m_layers.GetSize(); ++layer)
    {
        uint8_t word[4];
        KGfxPut32(word, GetLayerWord(layer));
        // The word goes in front of its layer's records, the order in which Read takes them.
        file->Write(word, sizeof word);
        WriteLayerFrames(file, layer);
    }
    if (embedImages)
    {
        for (int32_t index = 0; index < m_images.GetSize(); ++index)
        {
            if (KGfxImage* image = m_images[index]->GetImage())
            {
                KGfxImage::Write(image, file);
            }
        }
    }
    return true;
}

void KGfxAnimation::WriteLayerFrames(KSysFile* file, int32_t layer)
{
    if (layer < 0 || layer >= m_layers.GetSize())
    {
        return;
    }
    const uint32_t recordSize = m_header.frameRecordSize;
    // Encoding works on this copy, so the layer's block stays in host byte order and remains
    // usable after saving. One buffer serves all frames.
    const auto bytes = std::make_unique<uint8_t[]>(recordSize);
    for (uint32_t frame = 0; frame < m_header.frameCount; ++frame)
    {
        const uint8_t* record = LayerBlock(layer) + m_frameOffsets[static_cast<int>(frame)];
        // Copies the full record first, so bytes past the first 10 reach the file unchanged;
        // EncodeRecord then overwrites the start.
        std::memcpy(bytes.get(), record, recordSize);
        KGfxAnimFrame decoded;
        std::memcpy(&decoded, record, sizeof decoded);
        EncodeRecord(decoded, bytes.get());
        file->Write(bytes.get(), recordSize);
    }
}

} // namespace Karvo
