/*
 * Reads and writes one OS handle through the platform backend, with a read-ahead block that spares
 * small reads a system call each. While m_readIndex is 0 or more, the handle stands at the end of
 * that block, ahead of the position the caller sees; at -1 the two agree. Code that depends on the
 * handle's offset has to reconcile them, so Seek moves within the block or abandons it, and Write
 * and Flush drop it first. Read failures are remembered in m_readError, while write failures are
 * thrown.
 */
#include "Sys/KSysFile.h"

#include "Sys/KSysFileException.h"
#include "Sys/KSysLog.h"

#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Karvo
{

KSYS_DEFINE_CLASS(KSysFile, KSysObject)

namespace
{

using platform::system::Backend;

// Access is a number in the low two bits, not a set of flags: 0x1002 gives 2, read and write. The
// unnamed value 3 counts as read-only in both functions that use this.
uint32_t AccessOf(uint32_t flags)
{
    return flags & 3u;
}

int HostOpenFlags(uint32_t flags)
{
    const uint32_t access = AccessOf(flags);
    int hostFlags = access == KSysFile::AccessWrite       ? O_WRONLY
                    : access == KSysFile::AccessReadWrite ? O_RDWR
                                                          : O_RDONLY;
    // AccessWrite with OpenCreate becomes O_WRONLY | O_CREAT | O_TRUNC, and OpenKeepContents takes
    // O_TRUNC away again. Without OpenCreate, OpenKeepContents has no effect.
    if (flags & KSysFile::OpenCreate)
    {
        hostFlags |= O_CREAT;
        if (!(flags & KSysFile::OpenKeepContents))
        {
            hostFlags |= O_TRUNC;
        }
    }
    return hostFlags;
}

bool IsWriteAccess(uint32_t flags)
{
    const uint32_t access = AccessOf(flags);
    return access == KSysFile::AccessWrite || access == KSysFile::AccessReadWrite;
}

int HostOrigin(int origin)
{
    return origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
}

} // namespace

KSysFile::KSysFile() = default;

KSysFile::KSysFile(int handle) : m_handle(handle) {}

KSysFile::KSysFile(const char* name, uint32_t flags)
{
    KSysFileException error;
    // During construction this call reaches KSysFile::Open even when a subclass is being built.
    if (!Open(name, flags, &error))
    {
        ThrowFileException(error.GetCause(), error.GetOsError(), error.GetFileName());
    }
}

KSysFile::~KSysFile()
{
    if (m_handle != -1 && m_ownsHandle)
    {
        // CloseHandle is used because Close can throw, which a destructor must not do. A failed
        // close goes unreported here, so a writer that needs to know calls Close itself.
        CloseHandle();
    }
}

uint32_t KSysFile::BufferedBytesLeft() const
{
    return HasBufferedBytes() ? m_bufferedCount - static_cast<uint32_t>(m_readIndex) : 0;
}

int32_t KSysFile::GetPosition() const
{
    if (HasBufferedBytes())
    {
        // The handle stands at the end of the buffered bytes.
        return static_cast<int32_t>(m_bufferStart + static_cast<uint32_t>(m_readIndex));
    }
    return static_cast<int32_t>(Backend().Seek(m_handle, 0, SEEK_CUR));
}

KSysString KSysFile::GetFileName() const
{
    return m_fileName;
}

KSysString KSysFile::GetFileTitle() const
{
    return KSysString();
}

KSysString KSysFile::GetFilePath() const
{
    return KSysString();
}

bool KSysFile::Open(const char* name, uint32_t flags, KSysFileException* error)
{
    flags &= ~OpenBinary;
    // A handle that this object does not own is only forgotten, not closed.
    if (m_handle != -1 && m_ownsHandle)
    {
        CloseHandle();
    }
    m_handle = -1;
    m_ownsHandle = false;
    m_writable = false;
    m_readError = 0;
    m_fileName.Empty();

    SetReadBufferSize(kReadBufferSize);
    m_fileName = name;

    const std::string hostPath = platform::system::ToHostPath(m_fileName.GetText());
    const int handle = Backend().Open(hostPath.c_str(), HostOpenFlags(flags), 0666);
    if (handle < 0)
    {
        // Saved at once, before a later call can overwrite errno.
        const int osError = errno;
        if (error != nullptr)
        {
            error->Set(KSysFileException::ErrnoToCause(osError), osError, m_fileName);
        }
        return false;
    }
    m_handle = handle;
    m_ownsHandle = true;
    m_writable = IsWriteAccess(flags);
    return true;
}

KSysFile* KSysFile::Duplicate()
{
    const int handle = Backend().Duplicate(m_handle);
    if (handle < 0)
    {
        return nullptr;
    }
    auto* copy = new KSysFile(handle);
    // The duplicate handle belongs to the new file alone, so it closes it.
    copy->m_ownsHandle = true;
    copy->m_writable = m_writable;
    return copy;
}

int32_t KSysFile::Seek(int32_t offset, int origin)
{
    if (origin < 0 || origin > 2)
    {
        return -1;
    }
    if (!HasBufferedBytes())
    {
        return static_cast<int32_t>(Backend().Seek(m_handle, offset, HostOrigin(origin)));
    }

    // With 4096 bytes buffered from offset 4096 and 100 of them delivered, logical is 4196 while
    // the handle stands at 8192. Seek(50, 1) therefore becomes the absolute offset 4246 and only
    // sets m_readIndex to 150; a relative seek on the handle would have ended at 8242.
    const int64_t logical = int64_t(m_bufferStart) + m_readIndex;
    if (origin == 1)
    {
        offset = static_cast<int32_t>(logical + offset);
        origin = 0;
    }
    const int64_t bufferEnd = int64_t(m_bufferStart) + m_bufferedCount;
    if (origin == 0 && offset >= int64_t(m_bufferStart) && offset <= bufferEnd)
    {
        m_readIndex = static_cast<int32_t>(offset - int64_t(m_bufferStart));
        // At the exact end of the block the handle already stands at the wanted offset, so marking
        // the buffer empty is enough.
        if (static_cast<uint32_t>(m_readIndex) == m_bufferedCount)
        {
            m_readIndex = -1;
        }
        return offset;
    }

    // A target outside the block, or a seek from the file's end, gives the block up and moves the
    // handle itself.
    m_readIndex = -1;
    const int64_t result = Backend().Seek(m_handle, offset, HostOrigin(origin));
    if (result < 0)
    {
        // A refused seek keeps the logical position.
        const int error = errno;
        Backend().Seek(m_handle, logical, SEEK_SET);
        errno = error;
    }
    return static_cast<int32_t>(result);
}

void KSysFile::SetLength(uint32_t length)
{
    if (Backend().Truncate(m_handle, length) != 0)
    {
        ReportWriteFailure(errno);
    }
}

int32_t KSysFile::GetLength()
{
    // The length is found by seeking to the end and back, which discards buffered bytes; the
    // position the caller sees stays the same if the last seek succeeds.
    const int32_t position = Seek(0, 1);
    const int32_t end = Seek(0, 2);
    return Seek(position, 0) == position ? end : -1;
}

uint32_t KSysFile::Read(void* buffer, uint32_t count)
{
    if (count == 0)
    {
        return 0;
    }
    // A file built on an existing handle has no buffer unless SetReadBufferSize gives it one.
    if (m_readBuffer == nullptr)
    {
        const int64_t result = Backend().Read(m_handle, buffer, count);
        if (result < 0)
        {
            NoteReadFailure();
            return 0;
        }
        return static_cast<uint32_t>(result);
    }
    return ReadBuffered(static_cast<uint8_t*>(buffer), count);
}

void KSysFile::NoteReadFailure()
{
    // EIO stands in for a missing errno, because 0 in m_readError means that no read has failed.
    const int error = errno != 0 ? errno : EIO;
    if (m_readError == 0)
    {
        KSysLog("KARVO: File: Reading %s failed (error %d)\n", m_fileName.GetText(), error);
    }
    m_readError = error;
}

// Delivers what is buffered first, then reads large remainders directly and small ones through the
// buffer. With an empty 4096-byte buffer, a request for 10000 bytes reads 8192 directly and copies
// the last 1808 from a fresh block. Read comes here only when a buffer exists, so m_bufferSize is
// not 0 in the remainder below.
uint32_t KSysFile::ReadBuffered(uint8_t* buffer, uint32_t count)
{
    uint32_t delivered = 0;
    while (delivered < count)
    {
        const uint32_t remaining = count - delivered;
        if (!HasBufferedBytes())
        {
            if (remaining >= m_bufferSize)
            {
                // Whole buffer multiples go straight to the caller.
                const uint32_t direct = remaining - remaining % m_bufferSize;
                const int64_t result = Backend().Read(m_handle, buffer + delivered, direct);
                if (result > 0)
                {
                    delivered += static_cast<uint32_t>(result);
                }
                else if (result < 0)
                {
                    NoteReadFailure();
                }
                // A short or failed direct read ends the loop, and the bytes delivered so far
                // still count.
                if (result != int64_t(direct))
                {
                    break;
                }
                continue;
            }
            if (!FillReadBuffer())
            {
                break;
            }
        }
        const uint32_t take = std::min({remaining, m_bufferSize, BufferedBytesLeft()});
        std::memcpy(buffer + delivered, m_readBuffer.get() + m_readIndex, take);
        delivered += take;
        m_readIndex += static_cast<int32_t>(take);
        // A drained block must be marked empty, so that the handle's own offset counts as the
        // position again and the next pass refills.
        if (static_cast<uint32_t>(m_readIndex) == m_bufferedCount)
        {
            m_readIndex = -1;
        }
    }
    return delivered;
}

bool KSysFile::FillReadBuffer()
{
    // The offset is taken before the read, because reading moves the handle past the block. At the
    // end of the file or on failure m_readIndex stays -1, so old buffer contents are not delivered
    // again.
    const int64_t start = Backend().Seek(m_handle, 0, SEEK_CUR);
    if (start < 0)
    {
        NoteReadFailure();
        return false;
    }
    const int64_t result = Backend().Read(m_handle, m_readBuffer.get(), m_bufferSize);
    if (result < 0)
    {
        NoteReadFailure();
    }
    if (result <= 0)
    {
        return false;
    }
    m_bufferStart = static_cast<uint32_t>(start);
    m_bufferedCount = static_cast<uint32_t>(result);
    m_readIndex = 0;
    return true;
}

void KSysFile::DropReadBuffer()
{
    if (HasBufferedBytes())
    {
        // A handle at 8192 with 3996 undelivered bytes goes back to 4196; otherwise the next write
        // would land behind the read-ahead.
        Backend().Seek(m_handle, -int64_t(BufferedBytesLeft()), SEEK_CUR);
        m_readIndex = -1;
    }
}

void KSysFile::Write(const void* buffer, uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    DropReadBuffer();
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t left = count;
    while (left > 0)
    {
        // The backend may accept only part: after 600 of 1000 bytes the loop goes on with the
        // other 400. A result of 0 is treated as failure, since repeating it might never end, and
        // is reported with -1 because it sets no errno. Bytes written before a failure stay in the
        // file.
        const int64_t written = Backend().Write(m_handle, bytes, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            ThrowFileException(KSysFileException::DiskFull, written < 0 ? errno : -1, m_fileName);
        }
        bytes += written;
        left -= static_cast<uint32_t>(written);
    }
}

void KSysFile::Abort()
{
    CloseHandle();
}

void KSysFile::Flush()
{
    if (m_handle == -1)
    {
        return;
    }
    DropReadBuffer();
    if (Backend().Commit(m_handle) != 0)
    {
        ReportWriteFailure(errno);
    }
}

void KSysFile::Close()
{
    // Both are copied first because CloseHandle clears them.
    const bool writable = m_writable;
    const KSysString name = m_fileName;
    const int error = CloseHandle();
    if (error != 0 && writable)
    {
        ThrowFileException(KSysFileException::DiskFull, error, name);
    }
}

// Closes the handle whether owned or not; the destructor and Open check m_ownsHandle before
// calling. The state is reset even if closing fails, so the same handle is not closed twice.
// m_readError is kept, so a read failure can still be queried afterwards.
int KSysFile::CloseHandle()
{
    int error = 0;
    if (m_handle != -1 && Backend().Close(m_handle) != 0)
    {
        error = errno;
    }
    m_handle = -1;
    m_ownsHandle = false;
    m_writable = false;
    m_readIndex = -1;
    m_fileName.Empty();
    return error;
}

void KSysFile::ReportWriteFailure(int error) const
{
    if (m_writable)
    {
        ThrowFileException(KSysFileException::DiskFull, error, m_fileName);
    }
}

void KSysFile::SetReadBufferSize(uint32_t bytes)
{
    // Memory of the right size is reused, so opening one object repeatedly does not allocate each
    // time.
    if (m_readBuffer == nullptr || m_bufferSize != bytes)
    {
        m_readBuffer.reset(bytes != 0 ? new uint8_t[bytes] : nullptr);
    }
    m_bufferSize = bytes;
    m_bufferedCount = 0;
    m_readIndex = -1;
}

} // namespace Karvo
