#pragma once

#include "Sys/KSysArray.h"
#include "Sys/KSysObject.h"
#include "Sys/KSysPairArray.h"
#include "Sys/KSysString.h"

#include <cstdint>
#include <cstdio>

namespace Karvo
{

class KGfxImage;
class KGfxImageRef;
class KSysFile;
class KSysScriptTokenizer;

// One frame of one layer. Frame blocks hold these in host byte order, each followed by the rest
// of a record size larger than 10 bytes, which is kept but not interpreted.
struct __attribute__((packed)) KGfxAnimFrame
{
    static constexpr uint16_t kNoImage = 0xFFFF;

    uint16_t image; // index into the image table; kNoImage draws nothing in this layer
    int16_t x;
    int16_t y;
    uint32_t flags; // kept, read and written; drawing does not use them
};
static_assert(sizeof(KGfxAnimFrame) == 10);

// The 23 packed bytes after an ANIM file's name.
struct KGfxAnimHeader
{
    static constexpr uint32_t StoredSize = 23;

    uint8_t framesPerSecond;
    uint8_t playMode;
    uint8_t layerCount;
    uint16_t frameCount;
    uint16_t imageCount;
    uint16_t width;
    uint16_t height;
    uint32_t frameRecordSize;
    uint32_t reserved;
    uint32_t frameDataSize; // frame count x layer count x record size + 4; ignored when read

    void Read(const uint8_t (&bytes)[StoredSize]);
    void Write(uint8_t (&bytes)[StoredSize]) const;
};

// Layers of frames over a table of images, with a frame rate, a play mode and a nominal size.
// The binary form is the ANIM file; the text form says the same in script tokens. Derived classes
// may keep their own data after the last layer's frame records and make their own image
// references.
class KGfxAnimation : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxAnimation)

public:
    enum PlayMode : uint8_t
    {
        PlayOnce = 0,
        PlayLoop = 1,
        PlayPingPong = 2,
    };

    static constexpr uint16_t kVersionOld = 0x0100;
    static constexpr uint16_t kVersion = 0x0200;
    static constexpr uint16_t kEmbeddedImages = 0x8000;
    static constexpr uint32_t kDefaultRecordSize = 10;
    static constexpr uint32_t kMaxRecordSize = 1024;
    static constexpr int32_t kMaxLayers = 255;
    static constexpr uint32_t kMaxFrames = 65535;
    // Image indices stop below kNoImage.
    static constexpr int32_t kMaxImages = KGfxAnimFrame::kNoImage;
    // Names are written after a length byte.
    static constexpr int32_t kMaxNameLength = 255;

    KGfxAnimation();
    ~KGfxAnimation() override;
    KGfxAnimation(const KGfxAnimation&) = delete;
    KGfxAnimation& operator=(const KGfxAnimation&) = delete;

    // Frees every layer and image reference; no layers, no frames, no images afterwards.
    virtual void Clear();
    // The binary form from the file's position. False, with the animation cleared and reset, for
    // a file that is not an ANIM file or whose counts do not fit it. Without embedded images the
    // file is left just after the last layer's frame records.
    virtual bool Read(KSysFile* file);
    // False, with nothing written, when a name is longer than kMaxNameLength bytes. With
    // embedImages, every table entry that has an image follows the layers as a KIMG record.
    virtual bool Write(KSysFile* file, bool embedImages);
    // Frame count records of record size bytes; false when the file ends first.
    virtual bool ReadLayerFrames(KSysFile* file, int32_t layer);
    virtual void WriteLayerFrames(KSysFile* file, int32_t layer);
    // The text form; true on its final "End", false when it does not start with "Animation" or
    // ends before that. What was read stays in the animation.
    virtual bool ReadText(KSysScriptTokenizer& tokenizer);
    virtual bool WriteText(FILE* stream);

    // Inserts a layer whose frames draw nothing, at position or appended (-1). Its index, or -1
    // when kMaxLayers layers exist.
    virtual int32_t AddLayer(uint32_t word, int32_t position = -1);
    virtual void RemoveLayer(int32_t layer);
    // Copies record size bytes from record into the frame; the frame, or null out of range.
    virtual KGfxAnimFrame* SetFrame(int32_t layer, const void* record, int32_t frame);
    virtual void ClearFrame(int32_t layer, int32_t frame);
    // Moves the layer's later records one place down; the last record keeps its contents.
    virtual void RemoveFrame(int32_t layer, int32_t frame);
    // Null when the layer or frame does not exist.
    virtual KGfxAnimFrame* GetFrame(int32_t layer, int32_t frame);
    // Moves frame from to place to, in one layer or in all (-1).
    virtual void MoveFrame(int32_t from, int32_t to, int32_t layer = -1);
    // A new reference named name, appended (-1) or in place of the entry at position. Its index,
    // or -1 when the table is full.
    virtual int32_t AddImage(const KSysString& name, int32_t position = -1);
    // Later entries move down; frames are not renumbered.
    virtual void RemoveImage(int32_t index);
    // Null for an index outside the table or an entry without an image.
    virtual KGfxImage* GetImage(int32_t index);
    // New frames draw nothing. Counts above kMaxFrames are refused (false).
    virtual bool SetFrameCount(uint32_t count);
    // Only while no layer holds frames, and within 10..kMaxRecordSize.
    virtual bool SetFrameRecordSize(uint32_t size);
    virtual KGfxImageRef* CreateImageRef();

    // Header to zeros, record size 10, images not embedded, no frame offsets.
    void Init();
    // Frame data size and image count from the tables.
    void UpdateHeader();

    const KSysString& GetName() const { return m_name; }
    void SetName(const KSysString& name) { m_name = name; }
    const KGfxAnimHeader& GetHeader() const { return m_header; }
    uint8_t GetFramesPerSecond() const { return m_header.framesPerSecond; }
    void SetFramesPerSecond(uint8_t fps) { m_header.framesPerSecond = fps; }
    uint8_t GetPlayMode() const { return m_header.playMode; }
    void SetPlayMode(uint8_t mode) { m_header.playMode = mode; }
    int32_t GetLayerCount() const { return m_layers.GetSize(); }
    uint32_t GetFrameCount() const { return m_header.frameCount; }
    uint32_t GetFrameRecordSize() const { return m_header.frameRecordSize; }
    int32_t GetImageCount() const { return m_images.GetSize(); }
    uint16_t GetWidth() const { return m_header.width; }
    uint16_t GetHeight() const { return m_header.height; }
    void SetSize(uint16_t width, uint16_t height);
    uint32_t GetLayerWord(int32_t layer) const;
    bool AreImagesEmbedded() const { return m_imagesEmbedded != 0; }
    // Null outside the table.
    KGfxImageRef* GetImageRef(int32_t index) const;

protected:
    // The image-name records of a binary file; false when the file ends first.
    virtual bool ReadImageNames(KSysFile* file, uint16_t version, uint32_t count);
    // Up to count KIMG records after the layers; the first that does not read is left in the file.
    void ReadEmbeddedImages(KSysFile* file, uint32_t count);
    // Index of the first entry named exactly name, else a new entry's (-1 when full).
    int32_t FindOrAddImage(const char* name);

private:
    uint8_t* LayerBlock(int32_t layer) const;
    bool IsFrame(int32_t layer, int32_t frame) const;
    // A block of count records, each cleared to draw nothing.
    uint8_t* NewBlock(uint32_t count) const;
    void ClearRecord(uint8_t* record) const;
    void RebuildFrameOffsets(uint32_t count);
    void DeleteImages();
    // Reads the parts of a binary file before its image records into header and name.
    bool ReadStart(KSysFile* file, uint16_t& version, KGfxAnimHeader& header);
    // True when the layers that header announces fit in the bytes left in the file.
    bool LayersFitFile(KSysFile* file, const KGfxAnimHeader& header) const;
    void ResetAfterFailedRead();
    bool ReadTextLayer(KSysScriptTokenizer& tokenizer, int32_t layer);

    KSysString m_name;
    uint8_t m_imagesEmbedded = 0;
    KGfxAnimHeader m_header{};
    // Per layer: first = the layer word, second = its frame block (new[] bytes).
    KSysPairArray m_layers;
    KSysArrayOf<KGfxImageRef*> m_images;
    KSysArrayOf<uint32_t> m_frameOffsets;
};

} // namespace Karvo
