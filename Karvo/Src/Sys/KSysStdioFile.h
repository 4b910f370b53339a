#pragma once

#include "Sys/KSysFile.h"

#include <cstdio>

namespace Karvo
{

// A file on a buffered stream, with line-oriented text operations. Every failure throws a
// KSysFileException carrying the errno and the file name.
class KSysStdioFile : public KSysFile
{
    KSYS_DECLARE_CLASS(KSysStdioFile)

public:
    KSysStdioFile() = default;
    ~KSysStdioFile() override;

    // The stream mode letters for open flags: r, w or a, an optional +, then b or t.
    static void BuildOpenMode(uint32_t flags, char mode[4]);

    int32_t GetPosition() const override;
    bool Open(const char* name, uint32_t flags, KSysFileException* error = nullptr) override;
    KSysFile* Duplicate() override;
    int32_t Seek(int32_t offset, int origin) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;
    void Abort() override;
    void Flush() override;
    void Close() override;

    // Writes the text; no line end is added.
    virtual void WriteString(const char* text);
    // One line without its line end (in text mode a CR before the LF goes too); false at the end
    // of the stream.
    virtual bool ReadString(KSysString& line);
    // At most size - 1 characters of one line, line end included; null at the end of the stream.
    virtual char* ReadStringToBuffer(char* buffer, int size);

    FILE* GetStream() const { return m_stream; }

private:
    // Throws with the current errno and the file name.
    [[noreturn]] void Fail(int cause) const;
    // The open stream; an operation on a closed file throws (InvalidFile).
    FILE* Stream() const;

    FILE* m_stream = nullptr;
    bool m_textMode = false;
};

} // namespace Karvo
