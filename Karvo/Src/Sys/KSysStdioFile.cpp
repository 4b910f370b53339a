/*
 * Puts a C stream behind the file interface. Open turns the flags into a mode string, opens a
 * descriptor through the system back end and wraps a stream around it; reading, writing and
 * seeking then fetch that stream through Stream, which throws when no file is open. Failures are
 * thrown as file exceptions carrying errno, except in Open, which returns false and fills in the
 * caller's error object. Close reports a failed close, whereas Abort and the destructor ignore it.
 */
#include "Sys/KSysStdioFile.h"

#include "Sys/KSysFileException.h"

#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace Karvo
{

KSYS_DEFINE_CLASS(KSysStdioFile, KSysFile)

namespace
{

constexpr int kLinePiece = 128;

// Descriptor flags for a stream mode; the stream itself is made on the descriptor so that the
// open goes through the system back end and the path rules.
int HostOpenFlags(const char* mode)
{
    // Relies on BuildOpenMode putting the plus sign directly after the first letter.
    const bool update = mode[1] == '+';
    switch (mode[0])
    {
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return update ? O_RDWR : O_RDONLY;
    }
}

// The C library knows no text mode: the letter t is left out of the mode it is given.
void StripTextLetter(const char* mode, char* hostMode)
{
    // "a+t" becomes "a+" and "rb" stays as it is, so hostMode needs no more room than mode.
    for (; *mode != '\0'; ++mode)
    {
        if (*mode != 't')
        {
            *hostMode++ = *mode;
        }
    }
    *hostMode = '\0';
}

} // namespace

KSysStdioFile::~KSysStdioFile()
{
    // A failure to write out buffered data goes unnoticed here; call Close first to learn of it.
    if (m_stream != nullptr && m_ownsHandle)
    {
        std::fclose(m_stream);
    }
    m_stream = nullptr;
}

void KSysStdioFile::BuildOpenMode(uint32_t flags, char mode[4])
{
    const uint32_t access = flags & 3u;
    char first;
    if (flags & OpenCreate)
    {
        first = (flags & OpenKeepContents) ? 'a' : 'w';
    }
    else
    {
        // Writing without OpenCreate appends, since a stream mode starting with w would empty the
        // file.
        first = access == AccessWrite ? 'a' : 'r';
    }
    // A mode starting with w or a cannot read by itself, so any access but pure writing adds the
    // plus. OpenCreate with AccessReadWrite and OpenBinary gives "w+b".
    const bool update = first == 'r' ? access == AccessReadWrite : access != AccessWrite;
    int length = 0;
    mode[length++] = first;
    if (update)
    {
        mode[length++] = '+';
    }
    // At most three characters come before the terminating zero, which fills the four bytes.
    mode[length++] = (flags & OpenBinary) ? 'b' : 't';
    mode[length] = '\0';
}

void KSysStdioFile::Fail(int cause) const
{
    // Reads errno, so it must be called before anything else can change it.
    ThrowFileException(cause, errno, m_fileName);
}

FILE* KSysStdioFile::Stream() const
{
    if (m_stream == nullptr)
    {
        // No system call has failed at this point, so the error number is supplied here.
        ThrowFileException(KSysFileException::InvalidFile, EBADF, m_fileName);
    }
    return m_stream;
}

int32_t KSysStdioFile::GetPosition() const
{
    const long position = std::ftell(Stream());
    if (position == -1)
    {
        Fail(KSysFileException::InvalidFile);
    }
    return static_cast<int32_t>(position);
}

bool KSysStdioFile::Open(const char* name, uint32_t flags, KSysFileException* error)
{
    // A file already open is given up first, even if the new one then cannot be opened.
    Abort();
    char mode[4];
    BuildOpenMode(flags, mode);
    char hostMode[4];
    StripTextLetter(mode, hostMode);

    const KSysString fileName(name);
    const std::string hostPath = platform::system::ToHostPath(fileName.GetText());
    const int handle =
        platform::system::Backend().Open(hostPath.c_str(), HostOpenFlags(mode), 0666);
    FILE* stream = handle >= 0 ? fdopen(handle, hostMode) : nullptr;
    if (stream == nullptr)
    {
        // Saved before Close, which may change errno.
        const int osError = errno;
        // The descriptor was opened but no stream took it over, so it is closed here. After
        // success, fclose closes it along with the stream.
        if (handle >= 0)
        {
            platform::system::Backend().Close(handle);
        }
        if (error != nullptr)
        {
            error->Set(KSysFileException::ErrnoToCause(osError), osError, fileName);
        }
        Abort();
        return false;
    }
    m_stream = stream;
    m_fileName = fileName;
    m_ownsHandle = true;
    // Remembered for ReadString, which drops the CR of a CR LF pair only in text mode.
    m_textMode = !(flags & OpenBinary);
    return true;
}

KSysFile* KSysStdioFile::Duplicate()
{
    // A second object on the same stream is not offered; callers get null, not an exception.
    return nullptr;
}

int32_t KSysStdioFile::Seek(int32_t offset, int origin)
{
    FILE* stream = Stream();
    if (std::fseek(stream, offset, origin) != 0)
    {
        Fail(KSysFileException::BadSeek);
    }
    return static_cast<int32_t>(std::ftell(stream));
}

uint32_t KSysStdioFile::Read(void* buffer, uint32_t count)
{
    // Comes before Stream, so reading nothing does not throw even without an open file.
    if (count == 0)
    {
        return 0;
    }
    FILE* stream = Stream();
    // Clears marks left by earlier calls, so that the tests below speak of this read alone.
    std::clearerr(stream);
    const size_t read = std::fread(buffer, 1, count, stream);
    // Fewer bytes than asked for is no error at the end of the file; the caller sees the short
    // count, or 0.
    if (std::ferror(stream) || (read == 0 && !std::feof(stream)))
    {
        Fail(KSysFileException::Generic);
    }
    return static_cast<uint32_t>(read);
}

void KSysStdioFile::Write(const void* buffer, uint32_t count)
{
    // A full count may mean that the data is merely buffered; a full disk can show up as late as
    // Flush or Close.
    if (std::fwrite(buffer, 1, count, Stream()) < count)
    {
        Fail(KSysFileException::Generic);
    }
}

void KSysStdioFile::WriteString(const char* text)
{
    if (std::fputs(text, Stream()) == EOF)
    {
        Fail(KSysFileException::DiskFull);
    }
}

bool KSysStdioFile::ReadString(KSysString& line)
{
    FILE* stream = Stream();
    line.Empty();
    char* text = line.BeginWrite(kLinePiece);
    int length = 0;
    for (;;)
    {
        char* piece = text + length;
        // fgets stores at most kLinePiece characters plus a terminating zero. A line of 200
        // characters and a line feed arrives as pieces of 128 and 73.
        if (std::fgets(piece, kLinePiece + 1, stream) == nullptr)
        {
            // Ends the write before leaving by either way, so that line holds what was read so
            // far.
            line.EndWrite(length);
            if (!std::feof(stream))
            {
                const int osError = errno;
                std::clearerr(stream);
                ThrowFileException(KSysFileException::Generic, osError, m_fileName);
            }
            break;
        }
        const int pieceLength = static_cast<int>(std::strlen(piece));
        length += pieceLength;
        // A piece that is not full, or that ends in a line feed, completes the line; a full one
        // without it means that more may follow.
        if (pieceLength < kLinePiece || piece[pieceLength - 1] == '\n')
        {
            line.EndWrite(length);
            break;
        }
        line.EndWrite(length);
        // Growing may move the text, so the pointer is fetched again; the next piece goes in after
        // length.
        text = line.BeginWrite(length + kLinePiece);
    }

    // A last line that fills whole pieces and has no line feed is still a line.
    const bool delivered = length > 0;
    if (length > 0 && text[length - 1] == '\n')
    {
        --length;
        // Text mode turns the CR LF of files written on Windows into one line end.
        if (m_textMode && length > 0 && text[length - 1] == '\r')
        {
            --length;
        }
        line.EndWrite(length);
    }
    // True for an empty line too, as delivered was set before the line feed was cut off. False
    // means the end of the file.
    return delivered;
}

char* KSysStdioFile::ReadStringToBuffer(char* buffer, int size)
{
    FILE* stream = Stream();
    // Unlike ReadString, this keeps the line end in the buffer, and a line longer than size - 1
    // characters is spread over several calls.
    if (std::fgets(buffer, size, stream) == nullptr)
    {
        if (!std::feof(stream))
        {
            const int osError = errno;
            std::clearerr(stream);
            ThrowFileException(KSysFileException::Generic, osError, m_fileName);
        }
        return nullptr;
    }
    return buffer;
}

void KSysStdioFile::Abort()
{
    if (m_stream != nullptr && m_ownsHandle)
    {
        // The result is ignored, so this can be used for cleaning up without throwing.
        std::fclose(m_stream);
    }
    m_handle = -1;
    m_stream = nullptr;
    m_ownsHandle = false;
}

void KSysStdioFile::Flush()
{
    // Does nothing without an open file, where the reading and writing calls would throw.
    if (m_stream != nullptr && std::fflush(m_stream) != 0)
    {
        Fail(KSysFileException::DiskFull);
    }
}

void KSysStdioFile::Close()
{
    int result = 0;
    int osError = 0;
    if (m_stream != nullptr)
    {
        result = std::fclose(m_stream);
        osError = errno;
    }
    // Reset before the throw: the stream is gone even when fclose fails, and the destructor must
    // not close it again.
    m_handle = -1;
    m_ownsHandle = false;
    m_stream = nullptr;
    if (result != 0)
    {
        ThrowFileException(KSysFileException::DiskFull, osError, m_fileName);
    }
}

} // namespace Karvo
