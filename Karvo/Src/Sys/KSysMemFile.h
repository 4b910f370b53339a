#pragma once

#include "Sys/KSysFile.h"

namespace Karvo
{

// A file held in a heap block that grows in steps of the grow bytes. It can also read a block of
// the caller's (Attach); such a block is never freed or reallocated by the file.
class KSysMemFile : public KSysFile
{
    KSYS_DECLARE_CLASS(KSysMemFile)

public:
    explicit KSysMemFile(uint32_t growBytes = 1024);
    ~KSysMemFile() override;

    // Uses the caller's block. With growBytes 0 the whole block is the content and cannot grow;
    // otherwise the file starts empty and moves into a block of its own when it must grow. A block
    // of the file's own that it held before is freed.
    void Attach(void* buffer, uint32_t bufferSize, uint32_t growBytes);

    int32_t GetPosition() const override;
    // A memory file is never opened by name.
    bool Open(const char* name, uint32_t flags, KSysFileException* error = nullptr) override;
    KSysFile* Duplicate() override;
    int32_t Seek(int32_t offset, int origin) override;
    // Growing fills the new bytes with zeros.
    void SetLength(uint32_t length) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    // Bytes between the old end and the position are zeroed. A block that cannot grow (grow
    // bytes 0, or memory exhausted) throws a KSysFileException (DiskFull) and writes nothing.
    void Write(const void* buffer, uint32_t count) override;
    void Abort() override;
    void Flush() override;
    void Close() override;

    uint32_t GetBufferSize() const { return m_bufferSize; }
    uint32_t GetGrowBytes() const { return m_growBytes; }
    const uint8_t* GetBuffer() const { return m_buffer; }

protected:
    // Where the block lives; a subclass may place it elsewhere.
    virtual void* Alloc(uint32_t bytes);
    virtual void* Realloc(void* block, uint32_t bytes);
    virtual void Free(void* block);
    // Makes the block at least bytes long, in steps of the grow bytes.
    virtual void GrowFile(uint32_t bytes);

private:
    void MoveIntoOwnBlock(uint32_t bytes);
    void ZeroGap(uint32_t from, uint32_t to);

    uint32_t m_growBytes = 0;
    uint32_t m_position = 0;
    uint32_t m_bufferSize = 0;
    uint32_t m_fileSize = 0;
    uint8_t* m_buffer = nullptr;
    bool m_autoFree = true;
};

} // namespace Karvo
