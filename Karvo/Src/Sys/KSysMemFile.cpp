/*
 * Serves file calls from one memory block, with the position and the file size kept apart from the
 * block's size. Write and SetLength first have GrowFile make room, then zero the bytes between the
 * old end and the new data, and only then change the sizes, so a failed growth leaves the content
 * as it was. GrowFile resizes a block the file owns, but hands an attached one to
 * MoveIntoOwnBlock, after which the file owns its memory. Close drops the block and also the grow
 * step.
 */
#include "Sys/KSysMemFile.h"

#include "Sys/KSysFileException.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Karvo
{

namespace
{

// A size limit or a grow step of 0 passes -1 as the system error; a failed allocation passes
// ENOMEM.
[[noreturn]] void ThrowCannotGrow(int osError, const KSysString& name)
{
    // Memory that cannot grow is reported as a full disk would be.
    ThrowFileException(KSysFileException::DiskFull, osError, name);
}

} // namespace

// Made by record with the default grow step of 1024 bytes.
KSYS_DEFINE_CLASS(KSysMemFile, KSysFile)

KSysMemFile::KSysMemFile(uint32_t growBytes) : m_growBytes(growBytes) {}

KSysMemFile::~KSysMemFile()
{
    if (m_buffer != nullptr)
    {
        KSysMemFile::Close();
    }
    m_bufferSize = 0;
    m_fileSize = 0;
}

// The old block is freed before m_autoFree is cleared, because that flag tells whether the block
// belongs to the file.
void KSysMemFile::Attach(void* buffer, uint32_t bufferSize, uint32_t growBytes)
{
    if (m_autoFree && m_buffer != nullptr)
    {
        Free(m_buffer);
    }
    m_growBytes = growBytes;
    m_position = 0;
    m_bufferSize = bufferSize;
    m_fileSize = growBytes == 0 ? bufferSize : 0;
    m_buffer = static_cast<uint8_t*>(buffer);
    m_autoFree = false;
}

int32_t KSysMemFile::GetPosition() const
{
    return static_cast<int32_t>(m_position);
}

bool KSysMemFile::Open(const char* /*name*/, uint32_t /*flags*/, KSysFileException* /*error*/)
{
    return false;
}

KSysFile* KSysMemFile::Duplicate()
{
    return nullptr;
}

// Origin 0 counts from the start, 1 from the position, 2 from the end. A target past the end is
// accepted: Read there returns 0 and Write fills the gap. A refused target returns -1 and leaves
// the position alone.
int32_t KSysMemFile::Seek(int32_t offset, int origin)
{
    int64_t target;
    switch (origin)
    {
    case 0:
        target = offset;
        break;
    case 1:
        target = int64_t(m_position) + offset;
        break;
    case 2:
        target = int64_t(m_fileSize) + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > INT32_MAX)
    {
        return -1;
    }
    m_position = static_cast<uint32_t>(target);
    return static_cast<int32_t>(target);
}

void KSysMemFile::SetLength(uint32_t length)
{
    if (length > m_bufferSize)
    {
        GrowFile(length);
    }
    if (m_position > length)
    {
        m_position = length;
    }
    // Cut-off bytes stay in the block when the file shrinks, so growing again has to zero them.
    // When shrinking, this does nothing.
    ZeroGap(m_fileSize, length);
    m_fileSize = length;
}

uint32_t KSysMemFile::Read(void* buffer, uint32_t count)
{
    if (count == 0 || m_position >= m_fileSize)
    {
        return 0;
    }
    // The check above keeps this subtraction from wrapping below zero.
    const uint32_t take = std::min(count, m_fileSize - m_position);
    std::memcpy(buffer, m_buffer + m_position, take);
    m_position += take;
    return take;
}

void KSysMemFile::Write(const void* buffer, uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    // Summed in 64 bits so that a position plus count beyond 32 bits is caught instead of
    // wrapping.
    const uint64_t end = uint64_t(m_position) + count;
    if (end > UINT32_MAX)
    {
        ThrowCannotGrow(-1, m_fileName);
    }
    if (end > m_bufferSize)
    {
        GrowFile(static_cast<uint32_t>(end));
    }
    ZeroGap(m_fileSize, m_position);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = static_cast<uint32_t>(end);
    // Overwriting bytes in the middle must not shorten the file.
    m_fileSize = std::max(m_fileSize, m_position);
}

void KSysMemFile::Abort()
{
    Close();
}

void KSysMemFile::Flush() {}

void KSysMemFile::Close()
{
    m_growBytes = 0;
    m_position = 0;
    m_bufferSize = 0;
    m_fileSize = 0;
    if (m_autoFree && m_buffer != nullptr)
    {
        Free(m_buffer);
    }
    m_buffer = nullptr;
}

void* KSysMemFile::Alloc(uint32_t bytes)
{
    return std::malloc(bytes);
}

void* KSysMemFile::Realloc(void* block, uint32_t bytes)
{
    return std::realloc(block, bytes);
}

void KSysMemFile::Free(void* block)
{
    std::free(block);
}

void KSysMemFile::GrowFile(uint32_t bytes)
{
    if (m_bufferSize >= bytes)
    {
        return;
    }
    if (m_growBytes == 0)
    {
        ThrowCannotGrow(-1, m_fileName);
    }
    // Rounds the missing bytes up to whole steps: from 1024 to 1500 bytes with a step of 1024
    // gives 1499 / 1024 = 1 step, so 2048 bytes.
    const uint64_t steps = (uint64_t(bytes) - m_bufferSize + m_growBytes - 1) / m_growBytes;
    const uint64_t newSize = m_bufferSize + steps * m_growBytes;
    if (newSize > UINT32_MAX)
    {
        ThrowCannotGrow(-1, m_fileName);
    }
    if (!m_autoFree)
    {
        MoveIntoOwnBlock(static_cast<uint32_t>(newSize));
        return;
    }
    void* block = m_buffer == nullptr ? Alloc(static_cast<uint32_t>(newSize))
                                      : Realloc(m_buffer, static_cast<uint32_t>(newSize));
    // m_buffer is replaced only after this check, since a failed realloc leaves the old block
    // valid and still owned.
    if (block == nullptr)
    {
        ThrowCannotGrow(ENOMEM, m_fileName);
    }
    m_buffer = static_cast<uint8_t*>(block);
    m_bufferSize = static_cast<uint32_t>(newSize);
}

void KSysMemFile::MoveIntoOwnBlock(uint32_t bytes)
{
    // The caller's block is never reallocated: its content moves into a block of our own.
    void* block = Alloc(bytes);
    if (block == nullptr)
    {
        ThrowCannotGrow(ENOMEM, m_fileName);
    }
    if (m_buffer != nullptr)
    {
        std::memcpy(block, m_buffer, std::min(m_fileSize, m_bufferSize));
    }
    m_buffer = static_cast<uint8_t*>(block);
    m_bufferSize = bytes;
    m_autoFree = true;
}

void KSysMemFile::ZeroGap(uint32_t from, uint32_t to)
{
    if (to > from)
    {
        std::memset(m_buffer + from, 0, to - from);
    }
}

} // namespace Karvo
