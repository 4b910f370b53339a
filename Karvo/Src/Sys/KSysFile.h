#pragma once

#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"

#include <cstdint>
#include <memory>

namespace Karvo
{

class KSysFileException;

// The engine's file: one OS file handle read through a 4096-byte buffer. Its virtual operations
// are the file interface of the whole engine; subclasses keep them and add their own.
// Offsets, positions and lengths are 32-bit; origins are 0 (start), 1 (current), 2 (end).
class KSysFile : public KSysObject
{
    KSYS_DECLARE_CLASS(KSysFile)

public:
    // Open flags. Bits 0x0010..0x0070 (sharing) are accepted and ignored.
    enum : uint32_t
    {
        AccessRead = 0x0000,
        AccessWrite = 0x0001,
        AccessReadWrite = 0x0002,
        OpenCreate = 0x1000,       // create when missing; cut an existing file to 0...
        OpenKeepContents = 0x2000, // ...unless this is given too
        OpenBinary = 0x8000,       // for the stdio file; a KSysFile is always binary
    };

    static constexpr uint32_t kReadBufferSize = 4096;

    KSysFile();
    // On a handle that the file does not own (it is not closed by the destructor).
    explicit KSysFile(int handle);
    // Opens the file; a failure throws a KSysFileException.
    KSysFile(const char* name, uint32_t flags);
    ~KSysFile() override;

    KSysFile(const KSysFile&) = delete;
    KSysFile& operator=(const KSysFile&) = delete;

    // The logical position: bytes already delivered to the caller.
    virtual int32_t GetPosition() const;
    virtual KSysString GetFileName() const;
    virtual KSysString GetFileTitle() const;
    virtual KSysString GetFilePath() const;
    // False on failure, with error (when given) filled in; never throws. An open file that this
    // object owns is closed first.
    virtual bool Open(const char* name, uint32_t flags, KSysFileException* error = nullptr);
    // A new heap file on a duplicate handle, without read buffer or name; null on failure.
    virtual KSysFile* Duplicate();
    // The new position, or -1 on failure or for an unknown origin.
    virtual int32_t Seek(int32_t offset, int origin);
    virtual void SetLength(uint32_t length);
    // The length, or -1 when the position cannot be restored.
    virtual int32_t GetLength();
    // Bytes delivered: short at the end of the file and on errors; never throws. A failed read
    // is logged and remembered (HasReadFailed), so that it is not taken for the file's end.
    virtual uint32_t Read(void* buffer, uint32_t count);
    // Writes everything or throws a KSysFileException (DiskFull).
    virtual void Write(const void* buffer, uint32_t count);
    // Closes without reporting anything.
    virtual void Abort();
    // Commits written data to the disk.
    virtual void Flush();
    // Closes the handle; for a file opened for writing a failure throws (DiskFull) after the
    // file has been marked closed.
    virtual void Close();

    // A read buffer of this many bytes, or none for 0. Empties the buffer.
    void SetReadBufferSize(uint32_t bytes);

    int GetHandle() const { return m_handle; }
    bool OwnsHandle() const { return m_ownsHandle; }
    // Whether a read of the handle failed since the file was opened, and its errno.
    bool HasReadFailed() const { return m_readError != 0; }
    int GetReadError() const { return m_readError; }

protected:
    // Undelivered bytes in the read buffer.
    bool HasBufferedBytes() const { return m_readIndex >= 0; }
    uint32_t BufferedBytesLeft() const;
    // Moves the handle back to the logical position and empties the buffer.
    void DropReadBuffer();
    // Closes the handle, if any, and marks the file closed; returns the errno of a failed close,
    // else 0.
    int CloseHandle();
    // Throws DiskFull with error for a file opened for writing; a read-only file reports nothing.
    void ReportWriteFailure(int error) const;

    int m_handle = -1;
    bool m_ownsHandle = false;
    bool m_writable = false;
    KSysString m_fileName;

private:
    uint32_t ReadBuffered(uint8_t* buffer, uint32_t count);
    bool FillReadBuffer();
    // Logs the first failed read since the open and remembers the last one's errno.
    void NoteReadFailure();

    std::unique_ptr<uint8_t[]> m_readBuffer;
    uint32_t m_bufferStart = 0;
    uint32_t m_bufferSize = 0;
    uint32_t m_bufferedCount = 0;
    int32_t m_readIndex = -1;
    int m_readError = 0;
};

} // namespace Karvo
